/*
 * Stands in for the device's photo library with lists held in memory. Saved images go to one list,
 * while assets, their pictures and their resources are added through one shared routine and later
 * found by the identifier it assigns. Save and image results are posted to the main queue, but
 * authorization and resource writes call back on a library thread that the caller waits for.
 * Resource writes can be held back and released together.
 */
#include "oskit/device/PhotoAlbum.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIGraphics.h"

namespace oskit::device {

namespace {

// The library answers on a thread of its own; the caller waits for it, so a test stays in step.
void onLibraryThread(const std::function<void()>& work) { std::thread(work).join(); }

}  // namespace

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
  // Copied, so the completion reports the failure set when the save was made, even if it changes
  // before the block runs.
  std::optional<ui::NSError> error = failure_;
  if (!error) saved_.push_back(std::move(item));
  if (completion)
    MainQueue::async([completion = std::move(completion), error] { completion(error ? &*error : nullptr); });
}

PHAsset PhotoAlbum::addAsset(std::shared_ptr<ui::UIImage> picture) {
  PHAsset asset{{}, picture ? picture->pixelWidth() : 0, picture ? picture->pixelHeight() : 0};
  return addAssetWithResources(asset, std::move(picture), {});
}

PHAsset PhotoAlbum::addVideoAsset(std::string bytes, std::optional<std::string> fileName) {
  // The bytes are not examined; every video reports the same fixed size.
  PHAsset asset{{}, 640, 480, PHAssetMediaType::video};
  // The resource's asset identifier is left blank here and filled in by addAssetWithResources.
  return addAssetWithResources(asset, nullptr, {{{{}, PHAssetResourceType::video, std::move(fileName)}, std::move(bytes)}});
}

PHAsset PhotoAlbum::addLivePhotoAsset(std::shared_ptr<ui::UIImage> picture, std::string bytes,
                                      std::optional<std::string> fileName) {
  PHAsset asset{{}, picture ? picture->pixelWidth() : 0, picture ? picture->pixelHeight() : 0, PHAssetMediaType::image,
                PHAssetMediaSubtypePhotoLive};
  // The photo resource carries no bytes, so writing it to a file succeeds and leaves an empty
  // file; only the paired video has content.
  return addAssetWithResources(asset, std::move(picture),
                               {{{{}, PHAssetResourceType::photo, std::nullopt}, {}},
                                {{{}, PHAssetResourceType::pairedVideo, std::move(fileName)}, std::move(bytes)}});
}

PHAsset PhotoAlbum::addAssetWithResources(PHAsset asset, std::shared_ptr<ui::UIImage> picture,
                                          std::vector<StoredResource> resources) {
  // Numbered from the count, so the first is "asset-1". The identifiers stay unique only as long
  // as assets are not removed singly.
  asset.localIdentifier = "asset-" + std::to_string(assets_.size() + 1);
  for (auto& stored : resources) {
    stored.resource.assetLocalIdentifier = asset.localIdentifier;
    resources_.push_back(std::move(stored));
  }
  assets_.push_back(asset);
  // Runs parallel to assets_: a null picture is stored too, because the image request uses the
  // same index for both lists.
  assetPictures_.push_back(std::move(picture));
  return asset;
}

std::vector<PHAssetResource> PhotoAlbum::assetResourcesForAsset(const PHAsset& asset) const {
  std::vector<PHAssetResource> found;
  for (const auto& stored : resources_)
    if (stored.resource.assetLocalIdentifier == asset.localIdentifier) found.push_back(stored.resource);
  return found;
}

void PhotoAlbum::writeDataForAssetResource_toFile_options_completionHandler(const PHAssetResource& resource,
                                                                            const std::string& path,
                                                                            WriteCompletion completion) {
  // The request is captured by value because a held write runs after this call has returned. The
  // inner block may capture by reference, since onLibraryThread joins its thread before returning.
  auto write = [this, resource, path, completion = std::move(completion)] {
    onLibraryThread([&] { writeResource(resource, path, completion); });
  };
  if (holdsWrites_) heldWrites_.push_back(std::move(write));
  else write();
}

void PhotoAlbum::finishHeldResourceWrites() {
  // The list is moved out first, so a completion that asks for another write cannot alter the list
  // being walked. While holding is still on, such a write waits for the next call.
  auto writes = std::move(heldWrites_);
  heldWrites_.clear();
  for (const auto& write : writes) write();
}

void PhotoAlbum::writeResource(const PHAssetResource& resource, const std::string& path,
                               const WriteCompletion& completion) const {
  // Matches by asset and type only, not by file name. The search does not stop at a match, so the
  // last of several wins.
  const StoredResource* found = nullptr;
  for (const auto& stored : resources_)
    if (stored.resource.assetLocalIdentifier == resource.assetLocalIdentifier && stored.resource.type == resource.type)
      found = &stored;
  if (!found) {
    const ui::NSError error{"PHPhotosErrorDomain", 3201, "The resource is not in the library"};
    if (completion) completion(&error);
    return;
  }
  // O_EXCL makes the open fail when the path already exists, so an existing file is never
  // overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const ui::NSError error{"NSCocoaErrorDomain", errno == EEXIST ? 516 : 512, std::strerror(errno)};
    if (completion) completion(&error);
    return;
  }
  const std::string& bytes = found->bytes;
  size_t written = 0;
  // write() may take fewer bytes than it was given, so the loop goes on from where it stopped.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  // The partial file is removed before the error is reported; left behind, it would make a second
  // attempt at the same path fail on O_EXCL.
  if (written != bytes.size()) {
    ::unlink(path.c_str());
    const ui::NSError error{"NSCocoaErrorDomain", 640, "The file could not be written"};
    if (completion) completion(&error);
    return;
  }
  if (completion) completion(nullptr);
}

void PhotoAlbum::requestAuthorization(AuthorizationHandler handler) {
  ++authorizationRequests_;
  const PHAuthorizationStatus status = authorization_;
  // The handler runs on the library thread while the caller is blocked, so a handler that waits
  // for the calling thread would never finish.
  if (handler) onLibraryThread([&] { handler(status); });
}

void PhotoAlbum::requestImageForAsset_targetSize_contentMode_options_resultHandler(const PHAsset& asset,
                                                                                   ui::CGSize targetSize,
                                                                                   PHImageContentMode contentMode,
                                                                                   PHImageRequestOptions options,
                                                                                   ImageResultHandler handler) {
  // Recorded before the lookup, so requests for unknown assets are listed too; their handler
  // receives a null picture.
  requests_.push_back({asset.localIdentifier, targetSize, contentMode, options});
  std::shared_ptr<ui::UIImage> picture;
  for (size_t i = 0; i < assets_.size(); ++i)
    if (assets_[i].localIdentifier == asset.localIdentifier) picture = assetPictures_[i];
  // The picture is stretched to exactly the target size: 400 by 300 asked for at 100 by 100 loses
  // its proportions. The content mode and options are recorded but do not affect the drawing.
  if (picture && (targetSize.width != picture->pixelWidth() || targetSize.height != picture->pixelHeight())) {
    // Scale 1 makes one point one pixel, so the result has the pixel size that was asked for.
    ui::UIGraphicsBeginImageContextWithOptions(targetSize, false, 1);
    if (ui::CGContext* context = ui::UIGraphicsGetCurrentContext()) {
      context->drawImage_inRect(*picture, {{0, 0}, targetSize});
      // Must be taken before the context is ended. Without a context, the picture keeps its
      // original size.
      picture = ui::UIGraphicsGetImageFromCurrentImageContext();
    }
    ui::UIGraphicsEndImageContext();
  }
  if (handler) MainQueue::async([handler = std::move(handler), picture] { handler(picture); });
}

}  // namespace oskit::device
