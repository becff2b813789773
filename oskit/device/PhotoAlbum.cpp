#include "oskit/device/PhotoAlbum.h"

#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIGraphics.h"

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

PHAsset PhotoAlbum::addAsset(std::shared_ptr<ui::UIImage> picture) {
  PHAsset asset{"asset-" + std::to_string(assets_.size() + 1), picture ? picture->pixelWidth() : 0,
                picture ? picture->pixelHeight() : 0};
  assets_.push_back(asset);
  assetPictures_.push_back(std::move(picture));
  return asset;
}

void PhotoAlbum::requestImageForAsset_targetSize_contentMode_options_resultHandler(const PHAsset& asset,
                                                                                   ui::CGSize targetSize,
                                                                                   PHImageContentMode contentMode,
                                                                                   PHImageRequestOptions options,
                                                                                   ImageResultHandler handler) {
  requests_.push_back({asset.localIdentifier, targetSize, contentMode, options});
  std::shared_ptr<ui::UIImage> picture;
  for (size_t i = 0; i < assets_.size(); ++i)
    if (assets_[i].localIdentifier == asset.localIdentifier) picture = assetPictures_[i];
  if (picture && (targetSize.width != picture->pixelWidth() || targetSize.height != picture->pixelHeight())) {
    ui::UIGraphicsBeginImageContextWithOptions(targetSize, false, 1);
    if (ui::CGContext* context = ui::UIGraphicsGetCurrentContext()) {
      context->drawImage_inRect(*picture, {{0, 0}, targetSize});
      picture = ui::UIGraphicsGetImageFromCurrentImageContext();
    }
    ui::UIGraphicsEndImageContext();
  }
  if (handler) MainQueue::async([handler = std::move(handler), picture] { handler(picture); });
}

}  // namespace oskit::device
