#pragma once
// The photo library: the saved-photos album, where pictures or a picture file's bytes are written
// unchanged by the app (the completion hears the outcome on the main queue; a test can make
// saving fail), and the assets a test puts in it, whose pictures the app requests at a size
// through the image manager (answered on the main queue, every request recorded). A video
// asset's resource is written to a file by the resource manager, and the authorisation is
// asked of the user; both answer on a thread of the library, never the main one. A test may hold
// the resource writes back and let them finish together.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/NSError.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

enum class PHAssetMediaType { unknown = 0, image = 1, video = 2, audio = 3 };
enum class PHAssetResourceType { photo = 1, video = 2, pairedVideo = 9 };
enum class PHAuthorizationStatus { notDetermined, restricted, denied, authorized };
constexpr unsigned PHAssetMediaSubtypePhotoLive = 8;

struct PHAsset {
  std::string localIdentifier;
  int pixelWidth = 0;
  int pixelHeight = 0;
  PHAssetMediaType mediaType = PHAssetMediaType::image;
  unsigned mediaSubtypes = 0;
};

// One stored file of an asset: its kind and the file name recorded with it, if any.
struct PHAssetResource {
  std::string assetLocalIdentifier;
  PHAssetResourceType type = PHAssetResourceType::photo;
  std::optional<std::string> originalFilename;
};

enum class PHImageContentMode { aspectFit, aspectFill };
enum class PHImageRequestOptionsResizeMode { none, fast, exact };
enum class PHImageRequestOptionsDeliveryMode { opportunistic, highQualityFormat, fastFormat };

struct PHImageRequestOptions {
  PHImageRequestOptionsResizeMode resizeMode = PHImageRequestOptionsResizeMode::fast;
  PHImageRequestOptionsDeliveryMode deliveryMode = PHImageRequestOptionsDeliveryMode::opportunistic;
  bool networkAccessAllowed = false;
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

  // The resource manager. Writing fails when a file is at the path already.
  std::vector<PHAssetResource> assetResourcesForAsset(const PHAsset& asset) const;
  using WriteCompletion = std::function<void(const ui::NSError* error)>;
  void writeDataForAssetResource_toFile_options_completionHandler(const PHAssetResource& resource,
                                                                  const std::string& path,
                                                                  WriteCompletion completion);

  using AuthorizationHandler = std::function<void(PHAuthorizationStatus status)>;
  void requestAuthorization(AuthorizationHandler handler);

  // Test side
  PHAsset addAsset(std::shared_ptr<ui::UIImage> picture);
  // A video, or a live photo (a picture with its paired video), whose video resource holds the
  // bytes under the recorded file name, if any.
  PHAsset addVideoAsset(std::string bytes, std::optional<std::string> fileName);
  PHAsset addLivePhotoAsset(std::shared_ptr<ui::UIImage> picture, std::string bytes,
                            std::optional<std::string> fileName);
  void setAuthorizationStatus(PHAuthorizationStatus status) { authorization_ = status; }
  int authorizationRequests() const { return authorizationRequests_; }
  // While held, resource writes wait until `finishHeldResourceWrites` runs them, in order.
  void setHoldsResourceWrites(bool on) { holdsWrites_ = on; }
  size_t heldResourceWrites() const { return heldWrites_.size(); }
  void finishHeldResourceWrites();
  const std::vector<PHAsset>& assets() const { return assets_; }
  const std::vector<ImageRequest>& imageRequests() const { return requests_; }
  void setFailure(std::optional<ui::NSError> error) { failure_ = std::move(error); }
  const std::vector<SavedItem>& savedItems() const { return saved_; }
  void reset() { *this = PhotoAlbum(); }

 private:
  void save(SavedItem item, Completion completion);
  struct StoredResource {
    PHAssetResource resource;
    std::string bytes;
  };
  PHAsset addAssetWithResources(PHAsset asset, std::shared_ptr<ui::UIImage> picture,
                                std::vector<StoredResource> resources);
  void writeResource(const PHAssetResource& resource, const std::string& path, const WriteCompletion& completion) const;

  std::optional<ui::NSError> failure_;
  std::vector<SavedItem> saved_;
  std::vector<PHAsset> assets_;
  std::vector<std::shared_ptr<ui::UIImage>> assetPictures_;
  std::vector<ImageRequest> requests_;
  std::vector<StoredResource> resources_;
  PHAuthorizationStatus authorization_ = PHAuthorizationStatus::authorized;
  int authorizationRequests_ = 0;
  bool holdsWrites_ = false;
  std::vector<std::function<void()>> heldWrites_;
};

}  // namespace oskit::device
