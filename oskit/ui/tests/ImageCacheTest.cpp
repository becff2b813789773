/*
 * Stores small one-colour pictures and reads them back to check the cache's two levels, memory and
 * disk. imageFromMemoryCacheForKey looks at memory alone, while imageFromCacheForKey falls back to
 * the disk and puts what it finds back into memory. Clearing one level at a time shows which of
 * them answered.
 */
#include "oskit/ui/ImageCache.h"

#include <gtest/gtest.h>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"

using namespace oskit::ui;

namespace {

// Makes a picture of side x side pixels; the 0.5 green is stored as 0x80, so it reads back as
// 0x0080FF.
std::shared_ptr<UIImage> square(int side) { return UIImage::imageWithColor(UIColor(0, 0.5, 1, 1), {double(side), double(side)}); }

TEST(ImageCache, KeysFromOutsideStayInTheFolderAndPicturesOutliveMemory) {
  const auto folder = oskit::AppFolders::caches() / "Thumbs";
  ImageCache cache(folder);
  for (const std::string key : {"../../Documents/alice@demo.db", "/etc/passwd", "a/b", ""}) {
    cache.storeImage_imageData_forKey(square(8), {}, key);
    EXPECT_EQ(cache.defaultCachePathForKey(key).parent_path(), folder) << key;
    // Forces the next read to come from disk. The store above was given no encoded data, so the
    // file was written from the picture itself.
    cache.clearMemory();
    const auto read = cache.imageFromCacheForKey(key);
    ASSERT_NE(read, nullptr) << key;
    EXPECT_EQ(read->pixelWidth(), 8);
    EXPECT_EQ(read->colorAtPixel(3, 3).rgbHex(), 0x0080FFu);
  }
  EXPECT_FALSE(oskit::FileManager::exists(oskit::AppFolders::documents() / "alice@demo.db"));
  // Four keys, four files: no two of them share a name, and each file lies directly in the folder.
  EXPECT_EQ(oskit::FileManager::contentsOfFolder(folder).size(), 4u);

  cache.removeImageForKey("a/b");
  EXPECT_EQ(cache.imageFromCacheForKey("a/b"), nullptr);
  cache.clearDisk();
  cache.clearMemory();
  EXPECT_EQ(cache.imageFromCacheForKey("/etc/passwd"), nullptr);
}

TEST(ImageCache, MemoryLetsTheOldestGoBeyondItsBudget) {
  // The budget counts pixels: 20000 holds exactly two pictures of 100 x 100.
  ImageCache cache(oskit::AppFolders::caches() / "Small", 2 * 100 * 100);
  cache.storeImage_imageData_forKey(square(100), {}, "first");
  cache.storeImage_imageData_forKey(square(100), {}, "second");
  EXPECT_NE(cache.imageFromMemoryCacheForKey("first"), nullptr);
  cache.storeImage_imageData_forKey(square(100), {}, "third");
  // "first" went although it was read just before: looking in memory does not renew an entry, so
  // the order of storing decides.
  EXPECT_EQ(cache.imageFromMemoryCacheForKey("first"), nullptr);
  EXPECT_NE(cache.imageFromMemoryCacheForKey("second"), nullptr);
  EXPECT_NE(cache.imageFromMemoryCacheForKey("third"), nullptr);
  EXPECT_NE(cache.imageFromCacheForKey("first"), nullptr);  // back from disk, as the newest
  // Bringing "first" back made three again, and "second" was by then the oldest.
  EXPECT_EQ(cache.imageFromMemoryCacheForKey("second"), nullptr);

  // 90000 pixels against a budget of 20000: everything older goes, but the newest entry stays.
  cache.storeImage_imageData_forKey(square(300), {}, "huge");  // alone over the budget, still kept
  EXPECT_NE(cache.imageFromMemoryCacheForKey("huge"), nullptr);
  EXPECT_EQ(cache.imageFromMemoryCacheForKey("third"), nullptr);
}

}  // namespace
