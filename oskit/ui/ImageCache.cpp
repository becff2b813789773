/*
 * Serves pictures from a map in memory and falls back to one file per key on disk. Each map entry
 * holds an iterator to its key in the age list, and a running pixel total decides when to evict;
 * keepInMemory(), forgetInMemory() and clearMemory() must change all three together. Age counts
 * from when a picture was stored or loaded, and a lookup in memory does not renew it.
 */
#include "oskit/ui/ImageCache.h"

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"

namespace oskit::ui {

ImageCache& ImageCache::sharedImageCache() {
  static ImageCache cache(oskit::AppFolders::caches() / "ImageCache");
  return cache;
}

ImageCache::ImageCache(std::filesystem::path folder, std::int64_t memoryPixelBudget)
    : folder_(std::move(folder)), budget_(memoryPixelBudget) {}

std::filesystem::path ImageCache::defaultCachePathForKey(const std::string& key) const {
  return folder_ / oskit::HexText::lowercase(oskit::Md5::digest(key));
}

std::shared_ptr<UIImage> ImageCache::imageFromMemoryCacheForKey(const std::string& key) const {
  auto it = memory_.find(key);
  return it == memory_.end() ? nullptr : it->second.image;
}

std::shared_ptr<UIImage> ImageCache::imageFromCacheForKey(const std::string& key) {
  if (auto image = imageFromMemoryCacheForKey(key)) return image;
  const auto bytes = oskit::FileManager::readFile(defaultCachePathForKey(key));
  if (!bytes) return nullptr;
  auto image = UIImage::imageWithData(Bytes(bytes->begin(), bytes->end()));
  // A file that does not decode is not remembered, so the next call reads it again.
  if (image) keepInMemory(key, image);
  return image;
}

void ImageCache::storeImage_imageData_forKey(const std::shared_ptr<UIImage>& image, const Bytes& data,
                                             const std::string& key) {
  if (!image) return;
  keepInMemory(key, image);
  const Bytes encoded = data.empty() ? UIImagePNGRepresentation(*image) : data;
  // Done on each store, because clearDisk() removes the folder itself.
  oskit::FileManager::createFolder(folder_);
  oskit::FileManager::writeAtomically(defaultCachePathForKey(key),
                                      std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

void ImageCache::removeImageForKey(const std::string& key) {
  forgetInMemory(key);
  oskit::FileManager::removeItem(defaultCachePathForKey(key));
}

void ImageCache::clearMemory() {
  memory_.clear();
  oldestFirst_.clear();
  pixels_ = 0;
}

// Pictures in memory stay and are still found by key.
void ImageCache::clearDisk() { oskit::FileManager::removeItem(folder_); }

std::int64_t ImageCache::pixelsOf(const UIImage& image) {
  // An animation counts all its frames: 100 x 50 pixels with 8 frames is 40000. The count must be
  // the same when the picture is dropped as when it was kept, or the running total drifts.
  const std::int64_t frames = image.images().empty() ? 1 : static_cast<std::int64_t>(image.images().size());
  return static_cast<std::int64_t>(image.pixelWidth()) * image.pixelHeight() * frames;
}

void ImageCache::keepInMemory(const std::string& key, const std::shared_ptr<UIImage>& image) {
  // Storing a key again first takes the old picture out of the total and the list, and the key
  // becomes the newest.
  forgetInMemory(key);
  oldestFirst_.push_back(key);
  // List iterators stay valid while other elements come and go, so the stored position can be
  // erased later without a search.
  memory_[key] = Entry{image, std::prev(oldestFirst_.end())};
  pixels_ += pixelsOf(*image);
  // The newest picture stays even when it alone is over the budget.
  while (pixels_ > budget_ && oldestFirst_.front() != key) forgetInMemory(oldestFirst_.front());
}

void ImageCache::forgetInMemory(const std::string& key) {
  auto it = memory_.find(key);
  if (it == memory_.end()) return;
  pixels_ -= pixelsOf(*it->second.image);
  // The eviction loop passes the list's own string as the key, so key must not be read after this
  // erase; the map entry goes by iterator.
  oldestFirst_.erase(it->second.age);
  memory_.erase(it);
}

}  // namespace oskit::ui
