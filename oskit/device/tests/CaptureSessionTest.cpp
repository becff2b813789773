/*
 * Runs capture sessions on cameras that take pictures as the test's clock advances, and checks
 * what reaches the receiver. startSession joins camera, input, session and output; each advance
 * takes the pictures that have fallen due, and the output passes them on a serial queue to
 * PictureRecorder. A stamp drawn in each picture tells its camera, frame number, rotation and
 * mirroring. Results are read through pictures(), which first waits for the queue to empty. Tests
 * of a slow receiver block that queue with a gate in whileHandling, and must open the gate before
 * calling pictures() or the wait would not end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <mutex>

#include "DeviceFixture.h"
#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "testing/video/VideoStampReader.h"

using namespace oskit::device;
using testkit::VideoStampReader;
using testkit::VideoStampReading;

namespace {

// What a picture receiver saw: the queue, the picture's geometry and its stamp.
struct SeenPicture {
  bool onCaptureQueue = false;
  std::size_t width = 0, height = 0, bytesPerRow = 0;
  std::uint32_t format = 0;
  std::int64_t takenAtMicros = 0;
  // Empty when no stamp could be read, so tests assert that it is there before using its fields.
  std::optional<VideoStampReading> stamp;
};

// Pictures arrive on the capture queue while the test reads from its own thread, so the list is
// guarded by a mutex and the drop counts are atomic.
class PictureRecorder : public AVCaptureVideoDataOutputSampleBufferDelegate {
 public:
  // The recorder shares ownership of its queue, so the queue lasts as long as the recorder even
  // after the test lets go of it.
  explicit PictureRecorder(std::shared_ptr<oskit::SerialQueue> queue) : queue_(std::move(queue)) {}

  void captureOutput_didOutputSampleBuffer_fromConnection(AVCaptureVideoDataOutput&,
                                                          const std::shared_ptr<CMSampleBuffer>& sample,
                                                          AVCaptureConnection&) override {
    // Runs before anything is recorded, so a gate that blocks here keeps the queue busy and the
    // picture out of the list.
    if (whileHandling) whileHandling();
    auto& picture = *sample->imageBuffer();
    SeenPicture seen{queue_->isCurrent(), picture.width(), picture.height(), picture.bytesPerRowOfPlane(0),
                     picture.pixelFormatType(), sample->presentationTimeStamp().micros(), std::nullopt};
    // The pixels may be read only between lock and unlock, and both calls must be given the same
    // flags.
    picture.lockBaseAddress(kCVPixelBufferLock_ReadOnly);
    seen.stamp = VideoStampReader::readNV12(picture);
    picture.unlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    std::lock_guard lock(mutex_);
    pictures_.push_back(seen);
  }
  void captureOutput_didDropSampleBuffer_fromConnection(AVCaptureVideoDataOutput&, const std::shared_ptr<CMSampleBuffer>& sample,
                                                        AVCaptureConnection&) override {
    ++dropped;
    // A drop is reported with a sample that carries no picture. One that still had its picture
    // would keep the buffer in use, so the tests expect this count to stay 0.
    if (sample->imageBuffer()) ++droppedHoldingAPicture;
  }
  // Returns a copy made once the queue is idle, so pictures already handed to the queue are
  // included. Calling it while whileHandling is blocked would wait forever.
  std::vector<SeenPicture> pictures() {
    queue_->waitUntilIdle();
    std::lock_guard lock(mutex_);
    return pictures_;
  }

  std::function<void()> whileHandling;  // runs at the start of each picture, on the queue
  std::atomic<int> dropped{0};
  std::atomic<int> droppedHoldingAPicture{0};

 private:
  std::shared_ptr<oskit::SerialQueue> queue_;
  std::mutex mutex_;
  std::vector<SeenPicture> pictures_;
};

// Returns null when no camera is at that position.
std::shared_ptr<AVCaptureDevice> cameraAt(AVCaptureDevicePosition position) {
  for (auto& device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo))
    if (device->position() == position) return device;
  return nullptr;
}

class CaptureSessionTest : public DeviceFixture {
 protected:
  // A running session on one camera at 10 pictures a second, its output on "tb.video.encoder".
  void startSession(AVCaptureDevicePosition position, const char* preset = AVCaptureSessionPreset640x480) {
    camera = cameraAt(position);
    // A failed ASSERT leaves only this helper, not the test that called it. The lock is needed for
    // the next line, as a frame duration set without it is ignored.
    ASSERT_TRUE(camera->lockForConfiguration());
    // One picture each 100 ms, which the advances in the tests rely on: advance(1000) gives ten
    // pictures and advance(300) three.
    camera->setActiveVideoMinFrameDuration(CMTimeMake(1, 10));
    camera->unlockForConfiguration();
    session->setSessionPreset(preset);
    input = AVCaptureDeviceInput::deviceInputWithDevice(camera);
    session->addInput(input);
    output->setSampleBufferDelegate_queue(recorder, queue);
    session->addOutput(output);
    session->startRunning();
  }

  std::shared_ptr<AVCaptureSession> session = AVCaptureSession::create();
  std::shared_ptr<AVCaptureVideoDataOutput> output = std::make_shared<AVCaptureVideoDataOutput>();
  // Must stay declared before recorder, whose initializer uses it: members are initialized in the
  // order of declaration.
  std::shared_ptr<oskit::SerialQueue> queue = std::make_shared<oskit::SerialQueue>("tb.video.encoder");
  // The test holds the receiver here because the output does not keep its delegate alive.
  std::shared_ptr<PictureRecorder> recorder = std::make_shared<PictureRecorder>(queue);
  std::shared_ptr<AVCaptureDevice> camera;
  std::shared_ptr<AVCaptureDeviceInput> input;
};

}  // namespace

TEST_F(CaptureSessionTest, DeliversStampedPicturesAtTheFrameRateOfTheVirtualClock) {
  startSession(AVCaptureDevicePosition::back);
  const auto started = clock->monotonicMicros();
  advance(1000);
  auto pictures = recorder->pictures();
  ASSERT_EQ(pictures.size(), 10u);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(pictures[i].onCaptureQueue);
    EXPECT_EQ(pictures[i].format, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);
    // The first picture comes one full interval after the start, not at it: picture 0 at 100,000
    // microseconds and picture 9 at 1,000,000.
    EXPECT_EQ(pictures[i].takenAtMicros - started, static_cast<std::int64_t>(i + 1) * 100000);
    // The output's connection starts in landscape, its rows padded past the width.
    EXPECT_EQ(pictures[i].width, 640u);
    EXPECT_EQ(pictures[i].height, 480u);
    // A row is longer in memory than the picture is wide, so code that walks the pixels must step
    // by bytesPerRow and not by width.
    EXPECT_EQ(pictures[i].bytesPerRow, 640u + camera->rowPadding());
    ASSERT_TRUE(pictures[i].stamp);
    EXPECT_EQ(pictures[i].stamp->frameCounter, i);
    EXPECT_EQ(pictures[i].stamp->camera, "back");
  }

  // Stopped, and while being configured, the camera delivers nothing.
  session->stopRunning();
  advance(1000);
  session->startRunning();
  session->beginConfiguration();
  advance(1000);
  EXPECT_EQ(recorder->pictures().size(), 10u);
  session->commitConfiguration();
  // A single interval after the commit gives a single picture: those missed during configuration
  // are not made up for.
  advance(100);
  EXPECT_EQ(recorder->pictures().size(), 11u);
  EXPECT_EQ(session->capturedPictureCount(), 11u);
}

TEST(CaptureTimeTest, TimesConvertToMicrosecondsAndCompareWithoutOverflow) {
  // A picture's time is the monotonic clock in microseconds since boot: a host up for more than
  // 106 days has passed 2^63 / 10^6 of them.
  constexpr std::int64_t kHalfAYearUp = 182LL * 24 * 3600 * 1000000 + 123456;
  // Fractions are cut toward zero: 1/30 s is 33,333.3 microseconds and gives 33333, and -1/3 s
  // gives -333333. In the half-year rows the value is about 1.57 × 10^13, and multiplying it by
  // 1,000,000 before dividing by the timescale would pass the 9.2 × 10^18 that 64 bits hold.
  struct Case {
    CMTime time;
    std::int64_t micros;
  } cases[] = {
      {CMTimeMake(1, 10), 100000},
      {CMTimeMake(1, 30), 33333},
      {CMTimeMake(-1, 3), -333333},
      {CMTimeMake(kHalfAYearUp, 1000000), kHalfAYearUp},
      {CMTimeMake(kHalfAYearUp * 3, 3000000), kHalfAYearUp},
      {kCMTimeInvalid, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time.value << "/" << c.time.timescale);
    EXPECT_EQ(c.time.micros(), c.micros);
  }
  // The same moment in two timescales must compare equal. Plain cross-multiplication would need
  // 1.57 × 10^13 × 3,000,000, which does not fit in 64 bits either.
  EXPECT_EQ(CMTimeMake(kHalfAYearUp, 1000000), CMTimeMake(kHalfAYearUp * 3, 3000000));
  EXPECT_FALSE(CMTimeMake(kHalfAYearUp, 1000000) == CMTimeMake(kHalfAYearUp + 1, 1000000));
  // An invalid time converts to 0 microseconds, yet it is not a moment that equals a valid one.
  EXPECT_FALSE(CMTimeMake(1, 10) == kCMTimeInvalid);
}

TEST_F(CaptureSessionTest, PicturesAreTurnedForTheConnectionAndTheWayThePhoneIsHeld) {
  using O = AVCaptureVideoOrientation;
  using D = UIDeviceOrientation;
  // Width and height follow the connection alone: a portrait connection turns 640 × 480 into 480 ×
  // 640, however the phone is held. The rotation is what remains between the connection and the
  // phone. The connection's landscapeRight matches the device's landscapeLeft, so that pair gives
  // 0, while a portrait connection with the device at landscapeLeft gives 90 on the back camera
  // and 360 - 90 = 270 on the front.
  struct Case {
    AVCaptureDevicePosition camera;
    const char* preset;
    O connection;
    D held;
    bool mirrored;
    std::size_t width, height;
    int rotation;
  } cases[] = {
      {AVCaptureDevicePosition::back, AVCaptureSessionPreset352x288, O::portrait, D::portrait, false, 288, 352, 0},
      {AVCaptureDevicePosition::back, AVCaptureSessionPreset640x480, O::landscapeRight, D::landscapeLeft, false, 640, 480, 0},
      // Face up says nothing of the turn: the scene stands as the connection has it.
      {AVCaptureDevicePosition::back, AVCaptureSessionPreset640x480, O::landscapeLeft, D::faceUp, false, 640, 480, 0},
      // The phone turned away from the screen's orientation sees the scene turned the other way;
      // the front camera looks back at the user and sees it turned the opposite way to the back.
      {AVCaptureDevicePosition::back, AVCaptureSessionPreset640x480, O::portrait, D::landscapeLeft, false, 480, 640, 90},
      {AVCaptureDevicePosition::front, AVCaptureSessionPreset640x480, O::portrait, D::landscapeLeft, false, 480, 640, 270},
      {AVCaptureDevicePosition::back, AVCaptureSessionPreset352x288, O::landscapeRight, D::portraitUpsideDown, false, 352, 288, 90},
      {AVCaptureDevicePosition::back, AVCaptureSessionPreset640x480, O::portrait, D::portraitUpsideDown, false, 480, 640, 180},
      {AVCaptureDevicePosition::front, AVCaptureSessionPreset352x288, O::portrait, D::portrait, true, 288, 352, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << static_cast<long>(c.camera) << " " << c.preset << " connection "
                                    << static_cast<long>(c.connection) << " held " << static_cast<long>(c.held));
    // A new session, output and recorder for each case leave just one picture in the list. An old
    // session would still hold its camera and refuse the next one.
    session = AVCaptureSession::create();
    output = std::make_shared<AVCaptureVideoDataOutput>();
    recorder = std::make_shared<PictureRecorder>(queue);
    UIDevice::currentDevice().setOrientation(c.held);
    startSession(c.camera, c.preset);
    auto connection = output->connectionWithMediaType(AVMediaTypeVideo);
    ASSERT_TRUE(connection);
    // Set after the start but before the clock moves, so the first picture already has the new
    // orientation and mirroring.
    connection->setVideoOrientation(c.connection);
    connection->setVideoMirrored(c.mirrored);
    advance(100);
    auto pictures = recorder->pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].width, c.width);
    EXPECT_EQ(pictures[0].height, c.height);
    ASSERT_TRUE(pictures[0].stamp);
    EXPECT_EQ(pictures[0].stamp->rotation, c.rotation);
    EXPECT_EQ(pictures[0].stamp->mirrored, c.mirrored);
    EXPECT_EQ(pictures[0].stamp->camera, c.camera == AVCaptureDevicePosition::front ? "front" : "back");
  }
}

TEST_F(CaptureSessionTest, TakesOneCameraAtATimeAndRefusesWhatTheCameraRefuses) {
  auto back = cameraAt(AVCaptureDevicePosition::back);
  auto front = cameraAt(AVCaptureDevicePosition::front);
  ASSERT_TRUE(back && front);
  EXPECT_EQ(AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo), back);
  EXPECT_TRUE(AVCaptureDevice::devicesWithMediaType(AVMediaTypeAudio).empty());

  auto backInput = AVCaptureDeviceInput::deviceInputWithDevice(back);
  auto frontInput = AVCaptureDeviceInput::deviceInputWithDevice(front);
  session->addInput(backInput);
  EXPECT_FALSE(session->canAddInput(frontInput));
  // Adding a second camera is ignored and does not replace the first. To switch cameras, the old
  // input has to be removed before the new one is added.
  session->addInput(frontInput);
  EXPECT_EQ(session->inputs(), (std::vector{backInput}));
  session->removeInput(backInput);
  EXPECT_TRUE(session->canAddInput(frontInput));

  // The output's connection exists only while the session has a camera.
  session->addOutput(output);
  EXPECT_FALSE(session->canAddOutput(std::make_shared<AVCaptureVideoDataOutput>()));
  EXPECT_FALSE(output->connectionWithMediaType(AVMediaTypeVideo));
  session->addInput(frontInput);
  EXPECT_TRUE(output->connectionWithMediaType(AVMediaTypeVideo));
  EXPECT_FALSE(output->connectionWithMediaType(AVMediaTypeAudio));
  session->removeOutput(output);
  EXPECT_FALSE(output->connectionWithMediaType(AVMediaTypeVideo));

  // An input the camera refuses, a lock it refuses, a frame duration set without the lock.
  std::string error;
  front->inputError = "Cannot use Front Camera";
  EXPECT_FALSE(AVCaptureDeviceInput::deviceInputWithDevice(front, &error));
  EXPECT_EQ(error, "Cannot use Front Camera");
  // The error set above refuses one attempt only; the next one succeeds without the test clearing
  // it.
  EXPECT_TRUE(AVCaptureDeviceInput::deviceInputWithDevice(front));
  front->refusesLock = true;
  EXPECT_FALSE(front->lockForConfiguration(&error));
  front->setActiveVideoMinFrameDuration(CMTimeMake(1, 10));
  // No duration was ever set on this camera, so one that is still invalid shows that the call
  // without the lock changed nothing.
  EXPECT_FALSE(front->activeVideoMinFrameDuration().isValid());

  // Presets: the camera's sizes only.
  EXPECT_TRUE(session->canSetSessionPreset(AVCaptureSessionPreset352x288));
  // A preset the camera lacks is ignored, and the session keeps the one it started with.
  session->setSessionPreset("AVCaptureSessionPreset4000x3000");
  EXPECT_EQ(session->sessionPreset(), AVCaptureSessionPresetHigh);
}

TEST_F(CaptureSessionTest, APictureArrivingWhileTheReceiverIsBusyIsDropped) {
  std::promise<void> release;
  // A shared_future, because std::function needs a callable that can be copied and a plain future
  // cannot be. Once released, the gate stays open, so later pictures pass it without waiting.
  std::shared_future<void> gate = release.get_future().share();
  recorder->whileHandling = [gate] { gate.wait(); };
  startSession(AVCaptureDevicePosition::front);
  advance(200);  // the first picture holds the receiver; the next finds it stuck
  release.set_value();
  auto pictures = recorder->pictures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(recorder->dropped, 1);
  EXPECT_EQ(pictures[0].stamp->frameCounter, 0u);

  // Told to keep late pictures, the output queues them all.
  output->setAlwaysDiscardsLateVideoFrames(false);
  advance(300);
  pictures = recorder->pictures();
  ASSERT_EQ(pictures.size(), 4u);
  // The dropped picture used up number 1. The list holds 0, 2, 3 and 4, so its fourth entry
  // carries counter 4.
  EXPECT_EQ(pictures[3].stamp->frameCounter, 4u);
  EXPECT_EQ(recorder->droppedHoldingAPicture, 0);
}

TEST_F(CaptureSessionTest, LatePicturesKeptForAStuckReceiverAreBoundedAndTheRestDropped) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  recorder->whileHandling = [gate] { gate.wait(); };
  // Set before the session starts, so it already applies to the first picture.
  output->setAlwaysDiscardsLateVideoFrames(false);
  startSession(AVCaptureDevicePosition::back);
  advance(2000);  // twenty pictures while the receiver is stuck on the first
  release.set_value();
  const auto pictures = recorder->pictures();
  constexpr int kept = AVCaptureVideoDataOutput::kMostPicturesWaiting;
  // The limit includes the picture being handled, since the total delivered equals it exactly. The
  // counters below run from 0 without a gap, so the oldest pictures are kept and the newest
  // dropped.
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kept));
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(pictures[i].stamp);
    EXPECT_EQ(pictures[i].stamp->frameCounter, i);
  }
  EXPECT_EQ(recorder->dropped, 20 - kept);
  EXPECT_EQ(recorder->droppedHoldingAPicture, 0);
}

TEST_F(CaptureSessionTest, AReceiverOwningItsQueueMayBeLetGoWhileItHandlesAPicture) {
  std::promise<void> entered, release;
  std::shared_future<void> gate = release.get_future().share();
  // A promise can be set only once and a second picture would make set_value throw, so the test
  // advances by exactly one interval.
  recorder->whileHandling = [&entered, gate] {
    entered.set_value();
    gate.wait();
  };
  startSession(AVCaptureDevicePosition::back);
  advance(100);
  // Waits until the handler is really running. Letting go of everything earlier could destroy the
  // receiver before it had the picture, and the case would not be tested.
  entered.get_future().wait();
  // Only the picture being handled still holds the receiver and the output, and only they hold
  // the queue.
  std::weak_ptr<PictureRecorder> handling = recorder;
  recorder.reset();
  queue.reset();
  output.reset();
  session.reset();
  release.set_value();
  // The last references go away on another thread some time after the release, so the test polls
  // for up to ten seconds instead of checking once.
  EXPECT_TRUE(oskit::RunLoop::main().runUntil([&] { return handling.expired(); }, std::chrono::seconds(10)));
}

TEST_F(CaptureSessionTest, APictureReachesNoReceiverThatIsGone) {
  startSession(AVCaptureDevicePosition::back);
  std::weak_ptr<PictureRecorder> gone = recorder;
  recorder.reset();
  advance(300);
  queue->waitUntilIdle();
  EXPECT_TRUE(gone.expired());
  EXPECT_FALSE(output->sampleBufferDelegate());
  // The camera goes on taking and counting pictures with no receiver: 300 ms give three.
  EXPECT_EQ(session->capturedPictureCount(), 3u);
}

TEST_F(CaptureSessionTest, PreviewLayerShowsTheFrontCameraMirroredInsideBlackBars) {
  auto layer = AVCaptureVideoPreviewLayer::layerWithSession(session);
  ASSERT_TRUE(layer);
  EXPECT_FALSE(AVCaptureVideoPreviewLayer::layerWithSession(nullptr));
  layer->frame = {{0, 0}, {200, 300}};
  startSession(AVCaptureDevicePosition::front);  // 640 × 480, portrait in the layer
  advance(100);
  ASSERT_TRUE(layer->contents);
  EXPECT_EQ(layer->contents->pixelWidth(), 200);
  EXPECT_EQ(layer->contents->pixelHeight(), 300);
  // 480 × 640 fitted into 200 × 300: 200 × 267, bars above and below.
  EXPECT_EQ(layer->contents->colorAtPixel(100, 5).rgbHex(), 0x000000u);
  EXPECT_NE(layer->contents->colorAtPixel(100, 150).rgbHex(), 0x000000u);
  auto stamp = VideoStampReader::readImage(*layer->contents);
  ASSERT_TRUE(stamp);
  EXPECT_TRUE(stamp->mirrored);
  EXPECT_EQ(stamp->rotation, 0);
  EXPECT_EQ(stamp->camera, "front");

  // The back camera is shown as it sees; a landscape layer on a phone held upright shows the
  // scene turned.
  layer->setOrientation(AVCaptureVideoOrientation::landscapeRight);
  UIDevice::currentDevice().setOrientation(UIDeviceOrientation::portrait);
  // The session takes one camera at a time, so the front input has to go first or the back one
  // would be ignored.
  session->removeInput(input);
  session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(cameraAt(AVCaptureDevicePosition::back)));
  advance(100);
  stamp = VideoStampReader::readImage(*layer->contents);
  ASSERT_TRUE(stamp);
  EXPECT_FALSE(stamp->mirrored);
  // The opposite pairing to a portrait connection on a phone held landscapeLeft, which gives 90 on
  // the back camera, so here the scene is turned 360 - 90 = 270.
  EXPECT_EQ(stamp->rotation, 270);
  EXPECT_EQ(stamp->camera, "back");

  // The layer outlives its session without harm.
  session.reset();
  // The layer does not own the session, so once the last owner lets go it answers null.
  EXPECT_FALSE(layer->session());
}
