// The whole road of own video and back: the stamped camera, the glue, the video engine's encoder,
// the frames the kit sends into the conference fed back as a remote video, the engine's player,
// and the play view's drawing, where the camera's stamps are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "ZAVudeRIV/src/conf/core/video/module/NewMuiltVideoContext.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoViewManager.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModel.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/VideoKitFakes.h"
#include "oskit/device/AVCaptureDevice.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/RecordingGLES2.h"
#include "oskit/ui/UIApplication.h"
#include "TBVideo/src/tests/FfmpegVideoFiles.h"
#include "testing/video/VideoStampReader.h"

namespace video_pipeline_test {

using video_kit_test::RecordingVideoContext;
using video_kit_test::User;

constexpr uint16_t kLoopedUid = 9;

class VideoPipelineTest : public ::testing::Test {
 protected:
  VideoPipelineTest() {
    oskit::device::AVCaptureDevice::resetDevices();
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(
        oskit::ui::UIInterfaceOrientation::landscapeRight);
    oskit::gles::EAGLContext::setBackendFactory([this] {
      auto recording = std::make_unique<oskit::gles::RecordingGLES2>();
      gl = recording.get();
      return recording;
    });
  }
  ~VideoPipelineTest() override {
    if (kit) kit->unInitModule();
    kit.reset();
    oskit::MainQueue::runUntilIdle();
    oskit::gles::EAGLContext::setBackendFactory(nullptr);
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::portrait);
    oskit::device::AVCaptureDevice::resetDevices();
  }

  // Threads of the engine do not wake the main loop: look again every 10 ms, for at most the
  // given number of looks.
  static bool WaitFor(const std::function<bool()>& aDone, int aLooks = 500) {
    for (int look = 0; look < aLooks; ++look)
      if (oskit::RunLoop::main().runUntil(aDone, std::chrono::milliseconds(10))) return true;
    return false;
  }

  size_t SentCount() {
    std::lock_guard<std::mutex> lock(conference.mutex);
    return conference.sentFrames.size();
  }

  // Hands the frames sent since the last call back to the kit as user 9's camera.
  void FeedBackSentFrames() {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<VideoStreamHeader> headers;
    {
      std::lock_guard<std::mutex> lock(conference.mutex);
      frames.assign(conference.sentFrames.begin() + static_cast<std::ptrdiff_t>(fed), conference.sentFrames.end());
      headers.assign(conference.sentHeaders.begin() + static_cast<std::ptrdiff_t>(fed), conference.sentHeaders.end());
      fed = conference.sentFrames.size();
    }
    for (size_t i = 0; i < frames.size(); ++i) {
      sentIndexes.push_back(headers[i].frameIndex);
      kit->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
          kLoopedUid, 1, 1, frames[i].data(), static_cast<uint32_t>(frames[i].size()), headers[i]);
    }
  }

  // The own camera sends, and user 9's camera is played on the screen; answers its play view.
  std::shared_ptr<VideoPlayView> StartSendingAndPlaying() {
    kit = TBUIVideoModuleKitImpl::initWithContext(&conference);
    kit->initModule();
    EXPECT_EQ(kit->bindLocalVideoView(screen), 0u);
    kit->OnMyVideoEnabled_WithChanel(0, 1);
    kit->OnUserVideoEnabled_DevType_WithChannel(User(kLoopedUid), 0, 1);
    EXPECT_EQ(kit->bindVideoView_Channel_ParentView(kLoopedUid, 1, screen), 0u);
    EXPECT_EQ(kit->playVideo_Channel(kLoopedUid, 1), 0u);
    auto support = kit->muiltVideoContext().videoViewManager()->findVideoByUid_ChannelID(kLoopedUid, 1);
    // The encoder's first ticks may come before the camera's first picture reached it.
    for (int step = 0; step < 10 && SentCount() == 0; ++step) {
      oskit::MainQueue::advanceBy(100);
      WaitFor([&] { return SentCount() > 0; }, 20);
    }
    // On a busy machine the encoder's first frame may take longer than those steps lasted.
    WaitFor([&] { return SentCount() > 0; });
    return support ? std::dynamic_pointer_cast<VideoPlayView>(support->videoPlayView()) : nullptr;
  }

  std::shared_ptr<oskit::ui::UIView> screen = oskit::ui::UIView::create(oskit::ui::CGRect{0, 0, 320, 480});
  oskit::VirtualClockScope clock;
  oskit::gles::RecordingGLES2* gl = nullptr;
  RecordingVideoContext conference;
  std::unique_ptr<TBUIVideoModuleKitImpl> kit;
  size_t fed = 0;
  std::vector<uint32_t> sentIndexes;
};

TEST_F(VideoPipelineTest, TheCamerasPicturesComeBackDrawnInOrder) {
  const auto view = StartSendingAndPlaying();
  ASSERT_TRUE(view);
  ASSERT_NE(gl, nullptr);
  ASSERT_GT(SentCount(), 0u);

  std::vector<uint32_t> drawnCounters;
  size_t uploadsRead = 0;

  for (int step = 0; step < 60 && drawnCounters.size() < 12; ++step) {
    // A camera picture and an encoder tick a step; the encoded frames come back as user 9's video.
    if (step > 0) oskit::MainQueue::advanceBy(100);
    ASSERT_TRUE(WaitFor([&] { return SentCount() > fed; })) << "step " << step;
    FeedBackSentFrames();
    ASSERT_TRUE(WaitFor([&] { return view->queuedPictureCount() > 0; })) << "step " << step;
    // The view's tick draws what the player decoded.
    oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
    for (; uploadsRead < gl->uploads.size(); ++uploadsRead) {
      const auto& upload = gl->uploads[uploadsRead];
      ASSERT_EQ(upload.width, 640);
      ASSERT_EQ(upload.height, 480);
      const auto stamp = testkit::VideoStampReader::readRGBA(upload.pixels.data(), upload.width, upload.height,
                                                             upload.width * 4);
      ASSERT_TRUE(stamp) << "picture " << uploadsRead;
      EXPECT_EQ(stamp->camera, "front");
      drawnCounters.push_back(stamp->frameCounter);
    }
  }

  ASSERT_GE(drawnCounters.size(), 12u);
  // The encoder repeats the latest picture when the camera has no newer one, so a counter may
  // come twice; it never goes back, and it moves on.
  EXPECT_TRUE(std::is_sorted(drawnCounters.begin(), drawnCounters.end()));
  EXPECT_GE(drawnCounters.back() - drawnCounters.front(), 8u);
  // Every frame went out numbered from 1 without a gap.
  for (size_t i = 0; i < sentIndexes.size(); ++i) EXPECT_EQ(sentIndexes[i], i + 1);
}

// A peer's camera of odd width or height (libx264 makes such sizes in grey) is decoded, converted
// and drawn at its own size, one picture size after another on the same view.
TEST_F(VideoPipelineTest, APeersPicturesOfOddSizeAreDrawnAtTheirSize) {
  kit = TBUIVideoModuleKitImpl::initWithContext(&conference);
  kit->initModule();
  kit->OnUserVideoEnabled_DevType_WithChannel(User(kLoopedUid), 0, 1);
  ASSERT_EQ(kit->bindVideoView_Channel_ParentView(kLoopedUid, 1, screen), 0u);
  ASSERT_EQ(kit->playVideo_Channel(kLoopedUid, 1), 0u);
  ASSERT_NE(gl, nullptr);
  const std::pair<int, int> sizes[] = {{321, 241}, {639, 479}, {320, 241}, {321, 240}};
  uint32_t frameIndex = 0;
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const FfmpegVideoFiles peer("testsrc", width, height, 1, 1, "gray");
    const size_t uploadsBefore = gl->uploads.size();
    for (const auto& unit : FfmpegVideoFiles::SplitAccessUnits(peer.ElementaryStream())) {
      VideoStreamHeader header;
      header.subType = 1;
      header.keyFrame = true;  // every picture of the stream is one
      header.width = static_cast<uint16_t>(width);
      header.height = static_cast<uint16_t>(height);
      header.frameIndex = ++frameIndex;
      header.payloadLength = static_cast<uint32_t>(unit.size());
      kit->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
          kLoopedUid, 1, 1, unit.data(), static_cast<uint32_t>(unit.size()), header);
    }
    const auto drawn = [&] {
      oskit::MainQueue::advanceBy(VideoPlayView::kRenderTickMillis);
      for (size_t n = uploadsBefore; n < gl->uploads.size(); ++n)
        if (gl->uploads[n].width == width && gl->uploads[n].height == height) return true;
      return false;
    };
    ASSERT_TRUE(WaitFor(drawn));
    const auto& upload = gl->uploads.back();
    ASSERT_EQ(upload.width, width);
    ASSERT_EQ(upload.height, height);
    // Grey stays grey, and every pixel, to the last column and row, is the peer's: ffmpeg reads
    // the stream as full range, the engine as video range.
    const auto reference = peer.RgbaPicture(0);
    ASSERT_EQ(reference.size(), upload.pixels.size());
    int worst = 0;
    for (size_t at = 0; at < reference.size(); at += 4) {
      const int luma = reference[at];
      const int expected = std::clamp((luma - 16) * 255 / 219, 0, 255);
      for (size_t channel = 0; channel < 3; ++channel)
        worst = std::max(worst, std::abs(int(upload.pixels[at + channel]) - expected));
    }
    EXPECT_LE(worst, 3);
  }
}

TEST_F(VideoPipelineTest, TheKitCanGoWhileItsVideoRunsAndNothingIsSentAfterwards) {
  const auto view = StartSendingAndPlaying();
  ASSERT_TRUE(view);
  ASSERT_GT(SentCount(), 0u);
  FeedBackSentFrames();
  // Going joins the encoder's thread, so the count is final at once.
  kit.reset();
  const size_t sent = SentCount();
  oskit::MainQueue::advanceBy(1000);
  EXPECT_EQ(SentCount(), sent);
  EXPECT_FALSE(view->isRendering());
}

}  // namespace video_pipeline_test
