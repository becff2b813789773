#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/tests/VideoPictures.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TimerWaits.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/RecordingGLES2.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"

using oskit::gles::EAGLContext;
using oskit::gles::RecordingGLES2;
using oskit::ui::CGRect;
using oskit::ui::UIImage;
using oskit::ui::UIViewRenderer;

namespace {

class VideoPlayViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    oskit::ui::UIApplication::sharedApplication().reset();
  }
  void TearDown() override {
    oskit::MainQueue::runUntilIdle();
    oskit::ui::UIApplication::sharedApplication().reset();
    EAGLContext::setCurrentContext(nullptr);
  }

  std::shared_ptr<VideoPlayView> recordingView(CGRect frame) {
    context = std::make_shared<EAGLContext>(std::make_unique<RecordingGLES2>());
    gl = static_cast<RecordingGLES2*>(&context->gl());
    auto view = std::make_shared<VideoPlayView>(frame, context);
    view->setContentScaleFactor(1);
    return view;
  }
  static void queue(VideoPlayView& view, const std::vector<uint8_t>& picture, int32_t width, int32_t height) {
    view.setData_Len_WithWidth_WithHeight(picture.data(), static_cast<int32_t>(picture.size()), width, height);
  }
  std::vector<int> drawnNumbers() const {
    std::vector<int> numbers;
    for (const auto& upload : gl->uploads) numbers.push_back(upload.pixels.empty() ? -1 : upload.pixels[0]);
    return numbers;
  }

  oskit::VirtualClockScope clock;
  std::shared_ptr<EAGLContext> context;
  RecordingGLES2* gl = nullptr;
};

}  // namespace

TEST_F(VideoPlayViewTest, EachDrawnPicturesWaitForTheTickIsCounted) {
  oskit::TimerWaits::reset();
  auto view = recordingView({0, 0, 320, 240});
  view->startRender();
  oskit::MainQueue::advanceBy(20);
  queue(*view, video_pictures::numberedPicture(4, 4, 1), 4, 4);
  oskit::MainQueue::advanceBy(10);
  queue(*view, video_pictures::numberedPicture(4, 4, 2), 4, 4);
  // The first waits 30 ms for the tick, the second 20 ms and then a whole tick more.
  oskit::MainQueue::advanceBy(2 * VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(drawnNumbers(), (std::vector<int>{1, 2}));
  EXPECT_EQ(2u, oskit::TimerWaits::count(VideoPlayView::kRenderTickWaits));
  EXPECT_EQ((30000 + 70000) / 2, oskit::TimerWaits::meanMicros(VideoPlayView::kRenderTickWaits));
}

TEST_F(VideoPlayViewTest, TenPicturesWaitAndEachTickDrawsTheOldest) {
  auto view = recordingView({0, 0, 320, 240});
  for (uint8_t number = 1; number <= 12; ++number) queue(*view, video_pictures::numberedPicture(4, 4, number), 4, 4);
  // A full queue lets the oldest go, so what is drawn stays recent.
  EXPECT_EQ(view->queuedPictureCount(), 10);

  view->startRender();
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis - 1);
  EXPECT_TRUE(gl->uploads.empty());
  oskit::MainQueue::advanceBy(1);
  EXPECT_EQ(drawnNumbers(), (std::vector<int>{3}));
  oskit::MainQueue::advanceBy(2 * VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(drawnNumbers(), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(gl->draws.size(), 3u);
  EXPECT_EQ(view->queuedPictureCount(), 7);
  // Every draw starts from opaque black.
  ASSERT_EQ(gl->clearColors.size(), 3u);
  EXPECT_EQ(gl->clearColors[0], (std::array<GLfloat, 4>{0, 0, 0, 1}));
}

TEST_F(VideoPlayViewTest, AStoppedViewEmptiesItsQueueAndRefusesPicturesUntilStartedAgain) {
  oskit::LogCapture log;
  auto view = recordingView({0, 0, 320, 240});
  view->startRender();
  EXPECT_TRUE(view->isRendering());
  queue(*view, video_pictures::numberedPicture(4, 4, 1), 4, 4);
  view->stopRender();
  EXPECT_FALSE(view->isRendering());
  EXPECT_EQ(view->queuedPictureCount(), 0);
  queue(*view, video_pictures::numberedPicture(4, 4, 2), 4, 4);
  EXPECT_EQ(view->queuedPictureCount(), 0);
  const auto messages = log.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "setData_Len_WithWidth_WithHeight, Wrong State!"),
            messages.end());
  oskit::MainQueue::advanceBy(10 * VideoPlayView::kRenderTickMillis);
  EXPECT_TRUE(gl->uploads.empty());

  view->startRender();
  queue(*view, video_pictures::numberedPicture(4, 4, 3), 4, 4);
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(drawnNumbers(), (std::vector<int>{3}));
}

TEST_F(VideoPlayViewTest, PicturesThatDoNotHoldTheirSizeAreRefused) {
  auto view = recordingView({0, 0, 320, 240});
  const std::vector<uint8_t> small(64, 7);
  struct Case {
    const char* what;
    int32_t length, width, height;
  };
  const Case refused[] = {
      {"shorter than its size", 63, 4, 4},
      {"no data", 0, 0, 0},
      {"negative width", 64, -4, 4},
      {"negative height", 64, 4, -4},
      {"more pixels than the largest picture", 64, 4096, 1025},
      {"a size whose product overflows 32 bits", 64, 65536, 65536},
  };
  for (const Case& c : refused) {
    view->setData_Len_WithWidth_WithHeight(small.data(), c.length, c.width, c.height);
    EXPECT_EQ(view->queuedPictureCount(), 0) << c.what;
  }
  view->setData_Len_WithWidth_WithHeight(nullptr, 64, 4, 4);
  EXPECT_EQ(view->queuedPictureCount(), 0);
}

TEST_F(VideoPlayViewTest, PicturesWithoutASizeOrWithoutAViewSizeAreTakenAndNotDrawn) {
  oskit::LogCapture log;
  auto view = recordingView({0, 0, 320, 240});
  view->startRender();
  const std::vector<uint8_t> picture(64, 1);
  queue(*view, picture, 0, 4);
  queue(*view, picture, 4, 0);
  oskit::MainQueue::advanceBy(2 * VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(view->queuedPictureCount(), 0);
  EXPECT_TRUE(gl->uploads.empty());

  view->setFrame({0, 0, 0, 240});
  queue(*view, picture, 4, 4);
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(view->queuedPictureCount(), 0);
  EXPECT_TRUE(gl->uploads.empty());
  const auto messages = log.messages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "videoPlayView's size is 0"), messages.end());
}

TEST_F(VideoPlayViewTest, ANewFrameSizeRedrawsTheLastPictureAtOnce) {
  auto view = recordingView({0, 0, 320, 240});
  view->startRender();
  queue(*view, video_pictures::numberedPicture(8, 6, 5), 8, 6);
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  ASSERT_EQ(gl->draws.size(), 1u);

  view->setFrame({10, 10, 320, 240});  // moved, same size
  EXPECT_EQ(gl->draws.size(), 1u);
  view->setFrame({0, 0, 160, 240});
  ASSERT_EQ(gl->draws.size(), 2u);
  EXPECT_EQ(drawnNumbers(), (std::vector<int>{5, 5}));
  EXPECT_EQ(gl->viewports.back().width, 160);
  EXPECT_EQ(gl->viewports.back().height, 240);
  view->setFrame({0, 0, 0, 0});
  EXPECT_EQ(gl->draws.size(), 2u);
}

TEST_F(VideoPlayViewTest, ThePictureBufferIsSizedFromThePicturesItHolds) {
  auto view = recordingView({0, 0, 320, 240});
  EXPECT_EQ(view->pictureBufferSize(), 0u);
  view->startRender();
  queue(*view, video_pictures::numberedPicture(640, 480, 1), 640, 480);
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(view->pictureBufferSize(), 640u * 480 * 4);
  EXPECT_EQ(view->pictureWidth(), 640);
  EXPECT_EQ(view->pictureHeight(), 480);
}

TEST_F(VideoPlayViewTest, PlayerThreadsQueueWhileTheTickDraws) {
  auto view = recordingView({0, 0, 320, 240});
  view->startRender();
  std::vector<std::thread> players;
  for (uint8_t player = 1; player <= 3; ++player) {
    players.emplace_back([&view, player] {
      const std::vector<uint8_t> picture = video_pictures::numberedPicture(16, 16, player);
      for (int i = 0; i < 200; ++i) queue(*view, picture, 16, 16);
    });
  }
  for (int tick = 0; tick < 20; ++tick) oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  for (auto& player : players) player.join();
  EXPECT_LE(view->queuedPictureCount(), VideoPlayView::kMaxQueuedPictures);
  for (int number : drawnNumbers()) EXPECT_TRUE(number >= 1 && number <= 3) << number;
}

namespace {

// A GL that runs a hook at the draw: what another thread could do while the tick draws.
class HookedDrawGLES2 : public RecordingGLES2 {
 public:
  std::function<void()> onDraw;
  void drawArrays(GLenum mode, GLint first, GLsizei count) override {
    RecordingGLES2::drawArrays(mode, first, count);
    if (onDraw) std::exchange(onDraw, nullptr)();
  }
};

}  // namespace

TEST_F(VideoPlayViewTest, AViewLetGoWhileItsTickDrawsLivesUntilTheTickEnds) {
  context = std::make_shared<EAGLContext>(std::make_unique<HookedDrawGLES2>());
  auto* hooked = static_cast<HookedDrawGLES2*>(&context->gl());
  auto view = std::make_shared<VideoPlayView>(CGRect{0, 0, 320, 240}, context);
  std::weak_ptr<VideoPlayView> watch = view;
  view->startRender();
  queue(*view, video_pictures::numberedPicture(4, 4, 1), 4, 4);
  queue(*view, video_pictures::numberedPicture(4, 4, 2), 4, 4);
  // A player thread holding the last reference lets it go in the middle of the draw.
  hooked->onDraw = [&view] { view.reset(); };
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  EXPECT_TRUE(watch.expired());
  oskit::MainQueue::advanceBy(2 * VideoPlayView::kRenderTickMillis);
  EXPECT_EQ(hooked->draws.size(), 1u);
}

namespace {

// A play view on Mesa: the picture read back from the view shows what GL drew.
class VideoPlayViewMesaTest : public VideoPlayViewTest {
 protected:
  std::shared_ptr<VideoPlayView> mesaView(CGRect frame) {
    context = EAGLContext::initWithAPI(oskit::gles::EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2);
    if (!context) return nullptr;
    EAGLContext::setCurrentContext(context);
    return std::make_shared<VideoPlayView>(frame, context);
  }
};

struct PlayViewPixelWant {
  double x, y;  // points
  uint32_t rgb;
};

void expectPlayViewPixels(const UIImage& picture, double scale, const std::vector<PlayViewPixelWant>& wants, const char* what) {
  for (const PlayViewPixelWant& want : wants) {
    const auto colour = picture.colorAtPixel(static_cast<int>(want.x * scale), static_cast<int>(want.y * scale));
    EXPECT_EQ(colour.rgbHex(), want.rgb) << what << " at " << want.x << "," << want.y;
  }
}

}  // namespace

TEST_F(VideoPlayViewMesaTest, AKnownPictureReadsBackPlacedForEachDisplayModel) {
  struct Case {
    const char* what;
    uint64_t model;
    CGRect frame;
    int pictureWidth, pictureHeight;
    std::vector<PlayViewPixelWant> wants;
  };
  const Case cases[] = {
      {"fit: a square picture centred in a wide view, black bars", 1, {0, 0, 200, 100}, 16, 16,
       {{60, 10, 0xFF0000}, {140, 10, 0x00FF00}, {60, 90, 0x0000FF}, {140, 90, 0xFFFFFF}, {20, 50, 0}, {180, 50, 0}}},
      {"fill: a square picture over a wide view, cropped top and bottom", 2, {0, 0, 200, 100}, 16, 16,
       {{10, 10, 0xFF0000}, {190, 10, 0x00FF00}, {10, 90, 0x0000FF}, {190, 90, 0xFFFFFF}}},
      {"quarter turn: a wide picture in a tall view, its top along the right edge", 3, {0, 0, 100, 200}, 32, 16,
       {{80, 20, 0xFF0000}, {80, 180, 0x00FF00}, {20, 20, 0x0000FF}, {20, 180, 0xFFFFFF}}},
  };
  for (const Case& c : cases) {
    auto view = mesaView(c.frame);
    ASSERT_NE(view, nullptr) << "EGL surfaceless on Mesa is missing";
    view->setContentScaleFactor(1);
    view->videoDisplayModel(c.model);
    view->startRender();
    queue(*view, video_pictures::quadrantPicture(c.pictureWidth, c.pictureHeight), c.pictureWidth, c.pictureHeight);
    oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
    auto picture = UIViewRenderer::imageOfView(*view, 1);
    ASSERT_NE(picture, nullptr);
    expectPlayViewPixels(*picture, 1, c.wants, c.what);
  }
}

TEST_F(VideoPlayViewMesaTest, TheScreenPictureShowsTheVideo) {
  auto window = std::make_shared<oskit::ui::UIWindow>();
  window->makeKeyAndVisible();
  window->setBackgroundColor(oskit::ui::UIColor::whiteColor());
  auto playView = mesaView({0, 0, 160, 120});
  ASSERT_NE(playView, nullptr) << "EGL surfaceless on Mesa is missing";
  auto supportView = std::make_shared<VideoSupportView>(CGRect{20, 40, 160, 120});
  supportView->bindWithVideoPlayView_Uid_ChannelID_MediaDataType_DevType(playView, 7, 1, 1, 0);
  window->addSubview(supportView);
  window->layoutIfNeeded();
  supportView->layoutIfNeeded();
  playView->startRender();
  queue(*playView, video_pictures::quadrantPicture(64, 48), 64, 48);
  oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
  // The drawable has the screen's pixels.
  EXPECT_EQ(playView->drawableWidth(), 320);

  auto screen = UIViewRenderer::imageOfScreen();
  ASSERT_NE(screen, nullptr);
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "video_play_view_screen.png";
  ASSERT_TRUE(UIViewRenderer::writePNG(*screen, path.string()));
  auto stored = UIImage::imageWithContentsOfFile(path.string());
  ASSERT_NE(stored, nullptr);
  expectPlayViewPixels(*stored, 2,
               {{30, 50, 0xFF0000}, {170, 50, 0x00FF00}, {30, 150, 0x0000FF}, {170, 150, 0xFFFFFF}, {10, 30, 0xFFFFFF},
                {100, 200, 0xFFFFFF}},
               "screen");
  playView->stopRender();
}
