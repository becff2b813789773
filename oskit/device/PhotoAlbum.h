#pragma once
// The photo library: the saved-photos album, where pictures or a picture file's bytes are written
// unchanged by the app (the completion hears the outcome on the main queue; a test can make
// saving fail), and the assets a test puts in it, whose pictures the app requests at a size
// through the image manager (answered on the main queue, every request recorded).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/NSError.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

struct PHAsset {
  std::string localIdentifier;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

enum class PHImageContentMode { aspectFit, aspectFill };
enum class PHImageRequestOptionsResizeMode { none, fast, exact };
enum class PHImageRequestOptionsDeliveryMode { opportunistic, highQualityFormat, fastFormat };

struct PHImageRequestOptions {
  PHImageRequestOptionsResizeMode resizeMode = PHImageRequestOptionsResizeMode::fast;
  PHImageRequestOptionsDeliveryMode deliveryMode = PHImageRequestOptionsDeliveryMode::opportunistic;
};

class PhotoAlbum {
 public:
  using Completion = std::function<void(const ui::NSError* error)>;
  struct SavedItem {
    std::shared_ptr<ui::UIImage> image;  // a picture, or
    std::string data;                    // a file's bytes with their type
    std::string uniformTypeIdentifier;
  };

  static PhotoAlbum& shared();

  void UIImageWriteToSavedPhotosAlbum(std::shared_ptr<ui::UIImage> image, Completion completion);
  void saveImageData_withUniformTypeIdentifier(std::string data, std::string uti, Completion completion);

  // The image manager: the asset's picture at the target pixel size, or none for an asset that is
  // not in the library.
  using ImageResultHandler = std::function<void(std::shared_ptr<ui::UIImage> image)>;
  struct ImageRequest {
    std::string localIdentifier;
    ui::CGSize targetSize;
    PHImageContentMode contentMode;
    PHImageRequestOptions options;
  };
  void requestImageForAsset_targetSize_contentMode_options_resultHandler(const PHAsset& asset, ui::CGSize targetSize,
                                                                         PHImageContentMode contentMode,
                                                                         PHImageRequestOptions options,
                                                                         ImageResultHandler handler);

  // Test side
  PHAsset addAsset(std::shared_ptr<ui::UIImage> picture);
  const std::vector<PHAsset>& assets() const { return assets_; }
  const std::vector<ImageRequest>& imageRequests() const { return requests_; }
  void setFailure(std::optional<ui::NSError> error) { failure_ = std::move(error); }
  const std::vector<SavedItem>& savedItems() const { return saved_; }
  void reset() { *this = PhotoAlbum(); }

 private:
  void save(SavedItem item, Completion completion);

  std::optional<ui::NSError> failure_;
  std::vector<SavedItem> saved_;
  std::vector<PHAsset> assets_;
  std::vector<std::shared_ptr<ui::UIImage>> assetPictures_;
  std::vector<ImageRequest> requests_;
};

}  // namespace oskit::device
