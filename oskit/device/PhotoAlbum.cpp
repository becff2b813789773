#include "oskit/device/PhotoAlbum.h"

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

PhotoAlbum& PhotoAlbum::shared() {
  static PhotoAlbum album;
  return album;
}

void PhotoAlbum::UIImageWriteToSavedPhotosAlbum(std::shared_ptr<ui::UIImage> image, Completion completion) {
  save({std::move(image), {}, {}}, std::move(completion));
}

void PhotoAlbum::saveImageData_withUniformTypeIdentifier(std::string data, std::string uti, Completion completion) {
  save({nullptr, std::move(data), std::move(uti)}, std::move(completion));
}

void PhotoAlbum::save(SavedItem item, Completion completion) {
  std::optional<ui::NSError> error = failure_;
  if (!error) saved_.push_back(std::move(item));
  if (completion)
    MainQueue::async([completion = std::move(completion), error] { completion(error ? &*error : nullptr); });
}

}  // namespace oskit::device
