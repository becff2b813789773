#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

namespace {
class UIImageDownloadCacheTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    cache.clearMemory();
    cache.setFetcher([this](const std::string& url, std::function<void(std::optional<UIImageDownloadCache::Bytes>)> done) {
      requests.push_back(url);
      replies.push_back(std::move(done));
    });
  }
  void TearDown() override {
    cache.setFetcher(nullptr);
    cache.clearMemory();
    UIKitFixture::TearDown();
  }
  static UIImageDownloadCache::Bytes pngOf(const UIColor& color) {
    return UIImagePNGRepresentation(*UIImage::imageWithColor(color, {2, 2}));
  }
  UIImageDownloadCache& cache = UIImageDownloadCache::shared();
  std::vector<std::string> requests;
  std::vector<std::function<void(std::optional<UIImageDownloadCache::Bytes>)>> replies;
  std::shared_ptr<UIImage> placeholder = UIImage::imageWithColor(UIColor::grayColor(), {2, 2});
};
}  // namespace

TEST_F(UIImageDownloadCacheTest, PlaceholderFirstThenThePictureThenFromMemory) {
  auto avatar = std::make_shared<UIImageView>();
  cache.loadImage_intoImageView_placeholder("http://web/pic/1.jpg", avatar, placeholder);
  EXPECT_EQ(avatar->image(), placeholder);
  ASSERT_EQ(replies.size(), 1u);
  replies[0](pngOf(UIColor::redColor()));
  EXPECT_EQ(avatar->image(), placeholder);  // delivered on the main queue
  oskit::MainQueue::runUntilIdle();
  ASSERT_NE(avatar->image(), placeholder);
  EXPECT_EQ(avatar->image()->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);

  auto button = std::make_shared<UIButton>();
  cache.loadImage_intoButton_forState_placeholder("http://web/pic/1.jpg", button, UIControlStateNormal, placeholder);
  EXPECT_EQ(requests.size(), 1u);  // kept in memory
  EXPECT_EQ(button->imageForState(UIControlStateNormal), avatar->image());
}

TEST_F(UIImageDownloadCacheTest, ReusedViewKeepsItsNewAddressAndFailuresKeepThePlaceholder) {
  auto cellImage = std::make_shared<UIImageView>();
  cache.loadImage_intoImageView_placeholder("http://web/a.png", cellImage, placeholder);
  cache.loadImage_intoImageView_placeholder("http://web/b.png", cellImage, placeholder);
  replies[0](pngOf(UIColor::redColor()));
  oskit::MainQueue::runUntilIdle();
  EXPECT_EQ(cellImage->image(), placeholder);  // "a" arrived late: the row shows "b" now
  replies[1](std::nullopt);
  oskit::MainQueue::runUntilIdle();
  EXPECT_EQ(cellImage->image(), placeholder);
  EXPECT_NE(cache.cachedImageForURL("http://web/a.png"), nullptr);
  EXPECT_EQ(cache.cachedImageForURL("http://web/b.png"), nullptr);
}
