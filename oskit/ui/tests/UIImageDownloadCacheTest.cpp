/*
 * Checks the shared picture cache without a network. The fixture installs a fetcher that only
 * records each address and its reply callback, so a test decides when a download ends and with
 * what. A reply reaches the view only once the main queue is run, which is why the tests call
 * runUntilIdle between answering and checking.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

namespace {
class UIImageDownloadCacheTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    // The cache is shared by the whole process: a picture left in memory would be served at once
    // and no request would be recorded.
    cache.clearMemory();
    cache.setFetcher([this](const std::string& url, std::function<void(std::optional<UIImageDownloadCache::Bytes>)> done) {
      requests.push_back(url);
      replies.push_back(std::move(done));
    });
  }
  void TearDown() override {
    // The installed fetcher captures this fixture, so the shared cache must let go of it before
    // the fixture is destroyed.
    cache.setFetcher(nullptr);
    cache.clearMemory();
    UIKitFixture::TearDown();
  }
  static UIImageDownloadCache::Bytes pngOf(const UIColor& color) {
    return UIImagePNGRepresentation(*UIImage::imageWithColor(color, {2, 2}));
  }
  UIImageDownloadCache& cache = UIImageDownloadCache::shared();
  std::vector<std::string> requests;
  // Index for index with requests. Calling one with bytes ends that download well, with nullopt it
  // ends it as failed.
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
  // No run of the main queue follows, so a picture found in memory has to be set before the call
  // returns.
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
  // The late picture was kept from the view but still stored under its own address; the failed "b"
  // leaves no entry.
  EXPECT_NE(cache.cachedImageForURL("http://web/a.png"), nullptr);
  EXPECT_EQ(cache.cachedImageForURL("http://web/b.png"), nullptr);
}

// The completion tells the view's owner that the load is over: once, with the picture or with
// nothing; a view that moved on to another address hears only of that one.
TEST_F(UIImageDownloadCacheTest, TheCompletionComesOnceWhenTheViewsLoadIsOver) {
  auto cover = std::make_shared<UIImageView>();
  std::vector<std::string> heard;
  const auto listen = [&](const std::string& name) {
    return [&heard, name](const std::shared_ptr<UIImage>& image) { heard.push_back(name + (image ? " picture" : " nothing")); };
  };
  cache.loadImage_intoImageView_placeholder_completed("http://web/a.png", cover, nullptr, listen("a"));
  // The second load takes the view over, so the listener of the first is never called, not even
  // with nothing.
  cache.loadImage_intoImageView_placeholder_completed("http://web/b.png", cover, nullptr, listen("b"));
  EXPECT_TRUE(heard.empty());
  replies[0](pngOf(UIColor::redColor()));
  oskit::MainQueue::runUntilIdle();
  EXPECT_TRUE(heard.empty()) << "a came after the view moved on to b";
  replies[1](std::nullopt);
  oskit::MainQueue::runUntilIdle();
  EXPECT_EQ(heard, std::vector<std::string>{"b nothing"});

  // The late reply put "a" in memory, so this load completes inside the call, as do the two after
  // it that have nothing to fetch.
  cache.loadImage_intoImageView_placeholder_completed("http://web/a.png", cover, nullptr, listen("a again"));
  cache.loadImage_intoImageView_placeholder_completed("", cover, nullptr, listen("no address"));
  EXPECT_EQ(heard, (std::vector<std::string>{"b nothing", "a again picture", "no address nothing"}));
  EXPECT_EQ(requests.size(), 2u) << "from memory, and nothing to ask for";

  cache.setFetcher(nullptr);
  cache.loadImage_intoImageView_placeholder_completed("http://web/c.png", cover, nullptr, listen("no fetcher"));
  EXPECT_EQ(heard.back(), "no fetcher nothing");
}
