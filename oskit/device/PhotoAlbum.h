#pragma once
// The saved-photos album: pictures, or a picture file's bytes unchanged, written by the app. The
// completion hears the outcome on the main queue; a test can make saving fail.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/NSError.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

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

  // Test side
  void setFailure(std::optional<ui::NSError> error) { failure_ = std::move(error); }
  const std::vector<SavedItem>& savedItems() const { return saved_; }
  void reset() { *this = PhotoAlbum(); }

 private:
  void save(SavedItem item, Completion completion);

  std::optional<ui::NSError> failure_;
  std::vector<SavedItem> saved_;
};

}  // namespace oskit::device
