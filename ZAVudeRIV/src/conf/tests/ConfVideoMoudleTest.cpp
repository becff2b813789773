// The video glue on a recording engine: received frames after a loss, play channels and their
// windows, own encoding, and camera pictures packed for the engine.
#include "ZAVudeRIV/src/conf/core/video/module/ConfVideoMoudle.h"

#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/tests/VideoKitFakes.h"
#include "oskit/device/AVCaptureDevice.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "testing/video/VideoStampReader.h"
#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/RecordingGLES2.h"

namespace video_glue_test {

using namespace video_kit_test;

// Each test gets a fresh glue object on an engine that writes its calls down as text lines. A test
// drives the glue and compares the lines taken from the shared recorder, so an expected list fixes
// both the calls and their order.
class ConfVideoMoudleTest : public ::testing::Test {
 protected:
  // The camera list is shared by the whole process, so it is put back before and after each test.
  // This body runs once the members below are built, the glue included.
  ConfVideoMoudleTest() { oskit::device::AVCaptureDevice::resetDevices(); }
  ~ConfVideoMoudleTest() override {
    // The glue would otherwise be destroyed after this body, that is, after the devices were reset
    // under it.
    glue.reset();
    oskit::device::AVCaptureDevice::resetDevices();
  }

  // Feeds one frame to camera video (7, 1) and answers what the engine was handed for it.
  std::string Feed(const VideoStreamHeader& aHeader) {
    // The content does not matter to these tests, only the length, which comes back as "len4".
    const uint8_t payload[4] = {0, 0, 0, 1};
    // The return value is left unused here; a test that needs it makes the call itself. The
    // channel (7, 1) of type 1 must have been started before.
    glue->inputVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(7, 1, 1, payload, sizeof payload,
                                                                              aHeader);
    // Taking empties the record, so the answer belongs to this frame alone.
    const auto lines = calls->Take();
    return lines.empty() ? "dropped" : lines.back();
  }

  // Declared first, the clock is built before the recorder and the glue and outlives both. The
  // glue's initializer reads the recorder, so that order must stay too.
  oskit::VirtualClockScope clock;
  std::shared_ptr<EngineCalls> calls = std::make_shared<EngineCalls>();
  std::unique_ptr<ConfVideoMoudle> glue = std::make_unique<ConfVideoMoudle>(RecordingEngine(calls));
};

TEST_F(ConfVideoMoudleTest, AfterALostFrameNothingReachesThePlayerUntilAKeyFrame) {
  ASSERT_TRUE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 1));
  // Drops the "create 1" line. Left in, it would be the last line after a dropped first frame, and
  // Feed would answer it instead of "dropped".
  calls->Take();
  struct Step {
    uint32_t index;
    bool key;
    const char* expected;
  };
  // Frame 6 follows 5 directly and is still dropped, because the loss of 4 holds until key frame
  // 7. Frame 8 passes after the unnumbered one, so 0 does not replace 7 as the last index. Key
  // frame 4 is taken although 8 came before it: a key frame restarts the count at any index.
  const Step steps[] = {
      {1, false, "dropped"},                  // a new channel waits for a key frame
      {2, true, "input 1 len4 t200 key"},
      {3, false, "input 1 len4 t300"},
      {5, false, "dropped"},                  // 4 was lost
      {6, false, "dropped"},
      {7, true, "input 1 len4 t700 key"},
      {0, false, "input 1 len4 t0"},          // an unnumbered frame is not checked
      {8, false, "input 1 len4 t800"},
      {3, false, "dropped"},                  // going back is a loss too
      {4, true, "input 1 len4 t400 key"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.index);
    EXPECT_EQ(Feed(Frame(step.index, step.key)), step.expected);
  }
}

TEST_F(ConfVideoMoudleTest, APictureLargerThanTheScreenIsNeverHandedOnAndTheStreamWaitsForAKeyFrame) {
  ASSERT_TRUE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 1));
  calls->Take();
  oskit::ConsoleCapture console;
  EXPECT_EQ(Feed(Frame(1, true, 800, 600)), "dropped");
  // Frame 2 leaves no gap after 1, so it is the wait for a key frame that drops it.
  EXPECT_EQ(Feed(Frame(2, false)), "dropped");
  EXPECT_EQ(Feed(Frame(3, true, 480, 640)), "input 1 len4 t300 key");  // standing is as good as lying
  // Again there is no gap. One side of 640 passed as 480x640 just before, but 640 on both sides
  // fits neither standing nor lying.
  EXPECT_EQ(Feed(Frame(4, false, 640, 640)), "dropped");
  EXPECT_EQ(Feed(Frame(5, true, 352, 288)), "input 1 len4 t500 key");
}

TEST_F(ConfVideoMoudleTest, PlayChannelsAreKeyedByUserChannelAndTypeAndClosedWithTheirWindows) {
  // The factory is static and not part of the fixture, so it is set before a context is made and
  // cleared at the end of the test.
  oskit::gles::EAGLContext::setBackendFactory([] { return std::make_unique<oskit::gles::RecordingGLES2>(); });
  auto view = std::make_shared<VideoPlayView>(oskit::ui::CGRect{0, 0, 100, 100},
                                              oskit::gles::EAGLContext::initWithAPI(
                                                  oskit::gles::EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2));
  oskit::ConsoleCapture console;
  EXPECT_TRUE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 1));
  EXPECT_FALSE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 1));
  EXPECT_TRUE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 2));
  // Three starts make two channels: the repeated (7, 1, 1) is refused before the engine is asked,
  // while type 2 gets a channel of its own.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"create 1", "create 2"}));
  EXPECT_TRUE(glue->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(7, 1, 1, view));
  EXPECT_TRUE(view->isRendering());
  EXPECT_FALSE(glue->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(7, 2, 1, view));

  // The call names no media type. Of the two channels of (7, 1), just the one of type 1 has a view
  // at this point.
  glue->setScaleType_Channel_ScaleType(7, 1, 2);
  EXPECT_EQ(view->playRender().displayModel(), 2u);

  EXPECT_FALSE(glue->stopPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 3));
  EXPECT_FALSE(glue->inputVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(8, 1, 1, nullptr, 0,
                                                                                         Frame(1, true)));
  EXPECT_TRUE(glue->stopPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 1));
  EXPECT_FALSE(view->isRendering());
  // The window is taken away before the channel is destroyed. The refused calls for channel 2,
  // type 3 and user 8 left no line.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"window 1 view", "window 1 none", "destroy 1"}));
  const auto lines = console.messages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "startPlayVideoUid_WithChannelID_WithMediaDataType,has found uid,7,channelID, 1, dataType, 1"),
            lines.end());

  // Leaving closes what is left.
  glue->unInitModule();
  // Channel 2 never had a window, so there is no window line before its end.
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"destroy 2"}));
  EXPECT_EQ(glue->playChannelCount(), 0u);
  oskit::gles::EAGLContext::setBackendFactory(nullptr);
}

// Shared applications and video scanners are shown fitted or filled like cameras: the scale type
// reaches the view of the user's channel whatever its media type.
TEST_F(ConfVideoMoudleTest, TheScaleTypeReachesTheViewOfAChannelOfAnyMediaType) {
  oskit::gles::EAGLContext::setBackendFactory([] { return std::make_unique<oskit::gles::RecordingGLES2>(); });
  for (const uint64_t mediaType : {2u, 3u}) {
    SCOPED_TRACE(mediaType);
    auto view = std::make_shared<VideoPlayView>(oskit::ui::CGRect{0, 0, 100, 100},
                                                oskit::gles::EAGLContext::initWithAPI(
                                                    oskit::gles::EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2));
    ASSERT_TRUE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(8, 4, mediaType));
    ASSERT_TRUE(glue->updateRenderWindowUid_WithChannelID_WithMediaDataType_Window(8, 4, mediaType, view));
    // The scale 2 comes last so that the calls with 3 below, meant for others, would show if they
    // reached this view.
    for (const uint64_t scale : {3u, 1u, 2u}) {
      glue->setScaleType_Channel_ScaleType(8, 4, scale);
      EXPECT_EQ(view->playRender().displayModel(), scale);
    }
    // Another user's or channel's scale type is not this view's.
    glue->setScaleType_Channel_ScaleType(9, 4, 3);
    glue->setScaleType_Channel_ScaleType(8, 5, 3);
    EXPECT_EQ(view->playRender().displayModel(), 2u);
    // The next round uses the same user and channel with another type, so this one is closed
    // first.
    ASSERT_TRUE(glue->stopPlayVideoUid_WithChannelID_WithMediaDataType(8, 4, mediaType));
  }
  oskit::gles::EAGLContext::setBackendFactory(nullptr);
}

// Starting still answers true when the engine refuses. The key frame is then handed on under the
// id -1.
TEST_F(ConfVideoMoudleTest, AChannelTheEngineRefusedKeepsNoIdAndItsInputIsRefused) {
  calls->refusePlayChannels = true;
  ASSERT_TRUE(glue->startPlayVideoUid_WithChannelID_WithMediaDataType(7, 1, 1));
  EXPECT_EQ(Feed(Frame(1, true)), "input -1 len4 t100 key");
  const uint8_t payload[4] = {};
  // Called directly because Feed does not pass on the result, which is what counts here.
  EXPECT_FALSE(glue->inputVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(7, 1, 1, payload, 4,
                                                                                         Frame(2, false)));
}

TEST_F(ConfVideoMoudleTest, EncodingStartsAndStopsOnceAndHandsEveryFrameToTheCallbackMeanwhile) {
  oskit::ConsoleCapture console;
  std::vector<std::string> frames;
  // The callback holds a reference to the local list, so no capture data may be delivered once the
  // test body has ended. A frame is noted as width, key flag, time and length: "640 1 40 3".
  auto callback = [&](const _CapVideoConfigure* aConfig, bool aKey, int32_t aTime, const uint8_t*, int32_t aLength) {
    frames.push_back(std::to_string(aConfig->Width) + " " + std::to_string(aKey) + " " + std::to_string(aTime) + " " +
                     std::to_string(aLength));
  };
  EXPECT_FALSE(glue->stopEncodeVideo(1));
  EXPECT_TRUE(glue->configureVideoSource(glue->videoSrcConfigure()));
  EXPECT_TRUE(glue->startEncodeVideo_captureDataCallback(nullptr, callback));
  // While encoding runs, both a second start and a new source are refused; neither adds a line to
  // the engine's record.
  EXPECT_FALSE(glue->startEncodeVideo_captureDataCallback(nullptr, callback));
  EXPECT_FALSE(glue->configureVideoSource(glue->videoSrcConfigure()));

  const uint8_t frame[3] = {1, 2, 3};
  // The test plays the engine's part here, delivering captured data through the sink.
  calls->sink->OnVideoCaptureData(glue->captureVideoConfigure(), true, 40, frame, 3);
  calls->sink->OnVideoCaptureData(glue->captureVideoConfigure(), false, 80, frame, 0);  // empty: nothing
  EXPECT_TRUE(glue->stopEncodeVideo(1));
  EXPECT_FALSE(glue->stopEncodeVideo(1));
  // The sink can still be called after the stop, but the frame no longer reaches the callback.
  calls->sink->OnVideoCaptureData(glue->captureVideoConfigure(), false, 120, frame, 3);

  EXPECT_EQ(frames, (std::vector<std::string>{"640 1 40 3"}));
  EXPECT_EQ(calls->Take(), (std::vector<std::string>{"source 640x480", "start capture 640x480 512", "stop capture 1"}));
  // One message for each refused call, in order: the early stop, the second start, the late source
  // and the second stop.
  EXPECT_EQ(console.messages(), (std::vector<std::string>{"stopEncodeVideo,not encode",
                                                       "startEncodeVideo_captureDataCallback,has encode",
                                                       "configureVideoSource,has encode,please restart encoder",
                                                       "stopEncodeVideo,not encode"}));
}

TEST_F(ConfVideoMoudleTest, CameraPicturesReachTheEngineAsContiguousNV12WhileEncoding) {
  glue->initModule();
  glue->configCamera_Value(1, 2);
  ASSERT_TRUE(glue->startCaputureVideo());
  // Without a callback the camera pictures still go to the engine, which is all this test looks
  // at.
  ASSERT_TRUE(glue->startEncodeVideo_captureDataCallback(nullptr, nullptr));
  // The front camera pads its rows by 64 bytes: the glue packs them; without padding the
  // picture is handed on as it is.
  for (size_t padding : {size_t{64}, size_t{0}}) {
    SCOPED_TRACE(padding);
    for (auto& camera : oskit::device::AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo))
      camera->setRowPadding(padding);
    oskit::MainQueue::advanceBy(100);
    ASSERT_TRUE(oskit::RunLoop::main().runUntil([&] { return !calls->Pictures().empty(); }, std::chrono::seconds(10)));
    const auto pictures = calls->Pictures();
    // The local copy stays valid. Clearing the record makes the second round wait for a new
    // picture instead of finding an old one.
    calls->ClearPictures();
    // Packed, 480 x 640 luma bytes and half as many for chroma make 460800. With 64 bytes of
    // padding left in its 960 rows it would be 522240.
    const std::vector<uint8_t>& picture = pictures.back();
    // The camera stands with the screen: 480 wide, 640 high.
    ASSERT_EQ(picture.size(), 480u * 640u * 3 / 2);
    const auto stamp = testkit::VideoStampReader::readLuma(picture.data(), 480, 640, 480);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->camera, "front");
    // The chroma rows follow, each of the front camera's cool background and none of its padding.
    for (size_t at = 480u * 640u; at < picture.size(); at += 2) {
      ASSERT_EQ(picture[at], 150) << "chroma byte " << at - 480u * 640u;
      ASSERT_EQ(picture[at + 1], 110) << "chroma byte " << at + 1 - 480u * 640u;
    }
  }
  // Encoding is stopped before the camera, the reverse of how they were started.
  glue->stopEncodeVideo(1);
  glue->stopCaptureVideo();
}

}  // namespace video_glue_test
