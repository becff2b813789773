/*
 * Drives a still image output through a capture session and checks what its requests deliver.
 * Completions write into a shared record; the test moves time on, waits until the output's queue
 * is idle and only then reads the pictures, because the vectors in the record have no lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureStillImageOutput.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::device;

namespace {

class StillImageOutputTest : public DeviceFixture {
 protected:
  struct Taken {
    std::vector<std::shared_ptr<oskit::ui::UIImage>> pictures;
    std::vector<std::string> errors;
    std::atomic<int> offMain{0};
  };

  // The closure owns a share of the record, so a completion that runs late still has somewhere to
  // write.
  AVCaptureStillImageOutput::Completion recordInto(const std::shared_ptr<Taken>& taken) {
    return [taken](const AVCaptureStillImageOutput::Bytes* jpeg, const std::string* error) {
      if (!oskit::MainQueue::isMainThread()) ++taken->offMain;
      if (error) taken->errors.push_back(*error);
      if (jpeg) taken->pictures.push_back(oskit::ui::UIImage::imageWithData(*jpeg));
    };
  }

  std::shared_ptr<AVCaptureSession> session = AVCaptureSession::create();
  std::shared_ptr<AVCaptureStillImageOutput> still = AVCaptureStillImageOutput::create();
};

}  // namespace

TEST_F(StillImageOutputTest, EachRequestGetsTheNextCameraPictureAsJpegOffTheMainThread) {
  auto taken = std::make_shared<Taken>();
  // Outside a session there is no connection to take from.
  still->captureStillImageAsynchronouslyFromConnection_completionHandler(
      still->connectionWithMediaType(AVMediaTypeVideo), recordInto(taken));
  // Read without waiting: the refusal must have arrived before the call returned.
  EXPECT_EQ(taken->errors, std::vector<std::string>{"no active connection"});

  session->setSessionPreset(AVCaptureSessionPreset640x480);
  session->addInput(
      AVCaptureDeviceInput::deviceInputWithDevice(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo)));
  session->addOutput(still->videoDataOutput());
  auto connection = still->connectionWithMediaType(AVMediaTypeVideo);
  ASSERT_NE(connection, nullptr);
  session->startRunning();
  advance(200);
  still->queue()->waitUntilIdle();
  EXPECT_TRUE(taken->pictures.empty()) << "pictures nobody asked for are not kept";

  for (int request = 0; request < 2; ++request)
    still->captureStillImageAsynchronouslyFromConnection_completionHandler(connection, recordInto(taken));
  advance(200);
  still->queue()->waitUntilIdle();
  ASSERT_EQ(taken->pictures.size(), 2u);
  for (const auto& picture : taken->pictures) {
    ASSERT_NE(picture, nullptr);
    // Only the product is compared, so a picture turned to 480x640 passes too.
    EXPECT_EQ(picture->pixelWidth() * picture->pixelHeight(), 640 * 480);
  }
  // Three completions have run by now, counting the refusal, so a total of 2 also means that the
  // refusal came on the main thread.
  EXPECT_EQ(taken->offMain, 2);
  advance(200);
  still->queue()->waitUntilIdle();
  EXPECT_EQ(taken->pictures.size(), 2u) << "one picture a request";
}
