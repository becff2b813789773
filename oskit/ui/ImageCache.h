#pragma once
// Pictures kept by key in memory and in a folder on disk, so that they outlive the process.
// Memory holds pictures up to a pixel budget and lets the oldest go first; a key missing from
// memory is read back from disk. Used on the main thread.
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIImage.h"

namespace oskit::ui {

class ImageCache {
 public:
  using Bytes = std::vector<uint8_t>;

  // <Caches>/ImageCache.
  static ImageCache& sharedImageCache();
  explicit ImageCache(std::filesystem::path folder, std::int64_t memoryPixelBudget = kDefaultMemoryPixelBudget);

  std::shared_ptr<UIImage> imageFromMemoryCacheForKey(const std::string& key) const;
  // Memory, else the disk copy (then kept in memory); none when neither has the key.
  std::shared_ptr<UIImage> imageFromCacheForKey(const std::string& key);
  // Keeps the picture in memory and writes the data to disk: the given encoded bytes, or the
  // picture as PNG when there are none.
  void storeImage_imageData_forKey(const std::shared_ptr<UIImage>& image, const Bytes& data, const std::string& key);
  void removeImageForKey(const std::string& key);
  void clearMemory();
  void clearDisk();

  // The disk file of a key: its MD5 in hexadecimal, so that no key reaches outside the folder.
  std::filesystem::path defaultCachePathForKey(const std::string& key) const;
  const std::filesystem::path& folder() const { return folder_; }

  // About 256 MiB of 32-bit pixels.
  static constexpr std::int64_t kDefaultMemoryPixelBudget = 64LL * 1024 * 1024;

 private:
  void keepInMemory(const std::string& key, const std::shared_ptr<UIImage>& image);
  void forgetInMemory(const std::string& key);
  static std::int64_t pixelsOf(const UIImage& image);

  struct Entry {
    std::shared_ptr<UIImage> image;
    std::list<std::string>::iterator age;
  };
  std::filesystem::path folder_;
  std::int64_t budget_;
  std::int64_t pixels_ = 0;
  std::map<std::string, Entry> memory_;
  std::list<std::string> oldestFirst_;
};

}  // namespace oskit::ui
