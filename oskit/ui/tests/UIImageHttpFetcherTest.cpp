/*
 * Runs the HTTP fetcher against a real server on this machine, first by itself and then behind a
 * cache. SetUp registers one good picture and several bad replies; fetch() returns the fetcher's
 * bare answer, while load() returns the view that the cache filled. Answers come in through the
 * main run loop, so both helpers run it until one arrives or 60 seconds pass. The tests make their
 * own caches, so no picture is carried from one to another.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "UIKitFixture.h"
#include "oskit/net/HttpClient.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIImageHttpFetcher.h"
#include "testing/LocalHttpServer.h"

using namespace oskit::ui;

namespace {

using Bytes = UIImageDownloadCache::Bytes;

class UIImageHttpFetcherTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    const Bytes red = UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {2, 2}));
    const std::string png(red.begin(), red.end());
    // The handlers run after SetUp has returned, so they hold the bytes by copy.
    server.routes().Get("/pic/red.png", [png](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(png, "image/png");
    });
    // The body is a valid picture, so the status alone has to make the fetcher refuse it.
    server.routes().Get("/pic/missing.png", [png](const httplib::Request&, httplib::Response& reply) {
      reply.status = 404;
      reply.set_content(png, "image/png");  // a server's error page must not become the picture
    });
    server.routes().Get("/pic/empty.png", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content("", "image/png");
    });
    // 64 * 1024 = 65536 bytes, four times the kMaxBytes of 16384 that the tests pass to the
    // fetcher.
    server.routes().Get("/pic/huge.png", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content(std::string(64 * 1024, 'x'), "image/png");
    });
    // A successful reply within the size limit whose body can't be decoded; it is tried only
    // through the cache.
    server.routes().Get("/pic/page.png", [](const httplib::Request&, httplib::Response& reply) {
      reply.set_content("<html>not a picture</html>", "text/html");
    });
    server.start();
  }
  void TearDown() override {
    server.stop();
    UIKitFixture::TearDown();
  }

  // Runs the fetcher once and waits (bounded, in real time) for its one answer.
  std::optional<Bytes> fetch(const UIImageDownloadCache::Fetcher& fetcher, const std::string& url) {
    int answers = 0;
    std::optional<Bytes> bytes;
    fetcher(url, [&](std::optional<Bytes> answer) {
      ++answers;
      bytes = std::move(answer);
    });
    EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return answers > 0; }, std::chrono::seconds(60)));
    // Lets a second answer already waiting in the queue arrive, so that the count below can catch
    // it.
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(answers, 1);
    return bytes;
  }

  // Loads into a fresh image view through the cache and waits until the fetch has been applied.
  std::shared_ptr<UIImageView> load(UIImageDownloadCache& cache, const std::string& url) {
    int answers = 0;
    auto fetcher = UIImageHttpFetcher::fetcher(&client, kMaxBytes);
    cache.setFetcher([&answers, fetcher](const std::string& address, auto done) {
      fetcher(address, [&answers, done](std::optional<Bytes> bytes) {
        // The cache gets the bytes before the count goes up, so when the wait in load() ends the
        // cache already has its answer. It applies the picture on the main queue, hence the
        // further run after the wait.
        done(std::move(bytes));
        ++answers;
      });
    });
    auto view = std::make_shared<UIImageView>();
    cache.loadImage_intoImageView_placeholder(url, view, placeholder);
    // Checked before the run loop turns, so the placeholder has to be set by the load call itself.
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return answers > 0; }, std::chrono::seconds(60)));
    oskit::MainQueue::runUntilIdle();
    return view;
  }

  static constexpr std::size_t kMaxBytes = 16 * 1024;
  testkit::LocalHttpServer server;
  oskit::HttpClient client;
  std::shared_ptr<UIImage> placeholder = UIImage::imageWithColor(UIColor::grayColor(), {2, 2});
};

}  // namespace

TEST_F(UIImageHttpFetcherTest, PictureArrivesOverHttpInPlaceOfThePlaceholder) {
  UIImageDownloadCache cache;
  auto view = load(cache, server.baseUrl() + "/pic/red.png");
  ASSERT_NE(view->image(), placeholder);
  EXPECT_EQ(view->image()->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);
  EXPECT_EQ(cache.cachedImageForURL(server.baseUrl() + "/pic/red.png"), view->image());
}

TEST_F(UIImageHttpFetcherTest, FailedFetchesKeepThePlaceholder) {
  const auto fetcher = UIImageHttpFetcher::fetcher(&client, kMaxBytes);
  for (const std::string path : {"/pic/missing.png", "/pic/empty.png", "/pic/huge.png", "/nowhere"}) {
    // The answer must be nullopt and not an empty vector, even for the empty body sent with a
    // success status.
    EXPECT_EQ(fetch(fetcher, server.baseUrl() + path), std::nullopt) << path;
  }
  // A closed port, and a scheme the client refuses.
  testkit::LocalHttpServer closed;
  // Starting and stopping a server yields an address on which nothing listens any more.
  closed.start();
  const std::string closedUrl = closed.baseUrl() + "/pic/red.png";
  closed.stop();
  EXPECT_EQ(fetch(fetcher, closedUrl), std::nullopt);
  EXPECT_EQ(fetch(fetcher, "file:///etc/hostname"), std::nullopt);

  UIImageDownloadCache cache;
  for (const std::string path : {"/pic/missing.png", "/pic/page.png"}) {
    auto view = load(cache, server.baseUrl() + path);
    EXPECT_EQ(view->image(), placeholder) << path;
    EXPECT_EQ(cache.cachedImageForURL(server.baseUrl() + path), nullptr) << path;
  }
}

TEST_F(UIImageHttpFetcherTest, TheCacheFetchesOverHttpByDefault) {
  UIImageDownloadCache cache;
  auto view = std::make_shared<UIImageView>();
  // No fetcher was set on this cache, so there is no answer to count and the wait watches the
  // view's picture instead.
  cache.loadImage_intoImageView_placeholder(server.baseUrl() + "/pic/red.png", view, placeholder);
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return view->image() != placeholder; },
                                                   std::chrono::seconds(60)));
  // A null picture would also differ from the placeholder and end the wait, so it is ruled out
  // before the pixel is read.
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->image()->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);
}
