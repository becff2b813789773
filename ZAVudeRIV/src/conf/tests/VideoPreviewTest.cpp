// The conference's camera: starting and stopping with their notifications, presets, the switch
// between the cameras, and what a failed set-up leaves.
#include "ZAVudeRIV/src/conf/core/video/module/VideoPreview.h"

#include <gtest/gtest.h>

#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace video_preview_test {

using oskit::device::AVCaptureDevicePosition;

class VideoPreviewTest : public ::testing::Test {
 protected:
  VideoPreviewTest() { oskit::device::AVCaptureDevice::resetDevices(); }
  ~VideoPreviewTest() override {
    preview->unInitModule();
    oskit::device::AVCaptureDevice::resetDevices();
  }

  oskit::VirtualClockScope clock;
  std::shared_ptr<VideoPreview> preview = std::make_shared<VideoPreview>();
};

TEST_F(VideoPreviewTest, TheCameraStartsAndStopsOnceEachWithItsNotification) {
  oskit::NotificationRecorder posted;
  EXPECT_FALSE(preview->startCapture());  // not set up
  preview->initModule();
  ASSERT_TRUE(preview->capturePreviewLayer());
  EXPECT_TRUE(preview->isCapturerCameraPositionFront());
  EXPECT_TRUE(preview->startCapture());
  EXPECT_FALSE(preview->startCapture());
  EXPECT_TRUE(preview->isCaptureRunning());
  EXPECT_FALSE(preview->stopCapture());
  EXPECT_FALSE(preview->stopCapture());
  EXPECT_FALSE(preview->isCaptureRunning());
  EXPECT_EQ(posted.names(), (std::vector<std::string>{"notification_myvideoenabled", "notification_myvideounenabled"}));
}

TEST_F(VideoPreviewTest, PresetsChangeOnlyToOneOfTheTwoAndNotToTheOneInUse) {
  preview->initModule();
  preview->startCapture();
  EXPECT_EQ(preview->captureResolution(), (std::pair<int64_t, int64_t>{352, 288}));
  oskit::ConsoleCapture console;
  preview->configCamera_Value(VideoPreview::kConfigResolution, VideoPreview::kResolution640x480);
  EXPECT_EQ(preview->captureResolution(), (std::pair<int64_t, int64_t>{640, 480}));
  preview->configCamera_Value(VideoPreview::kConfigResolution, VideoPreview::kResolution640x480);
  preview->configCamera_Value(VideoPreview::kConfigResolution, 7);
  EXPECT_EQ(preview->captureResolution(), (std::pair<int64_t, int64_t>{640, 480}));
  EXPECT_EQ(console.messages(), std::vector<std::string>{"configCamera_Value resolution not change"});
}

TEST_F(VideoPreviewTest, SwitchingGoesBetweenTheCamerasAndAMissingOneLeavesNoCamera) {
  preview->initModule();
  preview->startCapture();
  auto session = preview->capturePreviewLayer()->session();
  preview->swithchCamera(preview->capturerCameraPosition());
  EXPECT_EQ(preview->capturerCameraPosition(), AVCaptureDevicePosition::back);
  ASSERT_EQ(session->inputs().size(), 1u);
  EXPECT_EQ(session->inputs().front()->device()->position(), AVCaptureDevicePosition::back);
  preview->swithchCamera(preview->capturerCameraPosition());
  EXPECT_TRUE(preview->isCapturerCameraPositionFront());

  // A phone with only its front camera: the switch fails, logged, with no camera attached.
  preview->unInitModule();
  std::vector<std::shared_ptr<oskit::device::AVCaptureDevice>> frontOnly;
  for (auto& device : oskit::device::AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo))
    if (device->position() == AVCaptureDevicePosition::front) frontOnly.push_back(device);
  oskit::device::AVCaptureDevice::setDevices(frontOnly);
  preview->initModule();
  preview->startCapture();
  session = preview->capturePreviewLayer()->session();
  oskit::LogCapture log;
  preview->swithchCamera(preview->capturerCameraPosition());
  EXPECT_TRUE(preview->isCapturerCameraPositionFront());
  EXPECT_TRUE(session->inputs().empty());
  ASSERT_FALSE(log.messages().empty());
  EXPECT_EQ(log.messages().front().rfind("assert failed, ZAVudeRIV/src/conf/core/video/module/VideoPreview", 0), 0u);
}

TEST_F(VideoPreviewTest, ACameraThatCannotBeOpenedLeavesTheModuleWithoutACamera) {
  for (auto& device : oskit::device::AVCaptureDevice::devicesWithMediaType(oskit::device::AVMediaTypeVideo))
    device->inputError = "busy";
  oskit::ConsoleCapture console;
  preview->initModule();
  EXPECT_EQ(console.messages(), (std::vector<std::string>{"initModule p_initCaptureSeesion fail",
                                                          "initModule p_initPreviewLayer fail"}));
  EXPECT_FALSE(preview->startCapture());
}

}  // namespace video_preview_test
