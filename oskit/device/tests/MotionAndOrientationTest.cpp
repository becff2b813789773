/*
 * Checks where pushed gravity samples arrive and what turning the phone announces. A sample goes
 * from the static pushGravity to the run loop or operation queue named at the start of updates, so
 * the tests must drain that loop or queue before they look. The last test keeps two states apart:
 * the device's orientation, which posts notifications, and the status bar's, which the app sets
 * itself.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "DeviceFixture.h"
#include "oskit/device/CMMotionManager.h"
#include "oskit/foundation/NotificationRecorder.h"

using namespace oskit::device;

namespace {
class MotionAndOrientationTest : public DeviceFixture {};
}  // namespace

TEST_F(MotionAndOrientationTest, GravitySamplesReachTheHandlerOnItsRunLoopUntilUpdatesStop) {
  CMMotionManager motion;
  ASSERT_TRUE(motion.isGyroAvailable());
  std::vector<CMAcceleration> seen;
  motion.startDeviceMotionUpdatesToRunLoop_withHandler(oskit::RunLoop::main(),
                                                       [&](const std::optional<CMDeviceMotion>& sample, const std::string* error) {
                                                         // A failed ASSERT returns from this lambda only,
                                                         // which keeps the empty sample from being read
                                                         // below; the test itself goes on.
                                                         ASSERT_TRUE(sample);
                                                         EXPECT_EQ(error, nullptr);
                                                         seen.push_back(sample->gravity);
                                                       });
  EXPECT_TRUE(motion.isDeviceMotionActive());
  CMMotionManager::pushGravity(1, 0, 0);
  EXPECT_TRUE(seen.empty());  // handed to the run loop, not called in place
  runMainQueue();
  CMMotionManager::pushGravity(0, -1, 0);
  runMainQueue();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].y, -1);
  // The latest sample can also be read from the manager, without the handler.
  EXPECT_EQ(motion.deviceMotion()->gravity.y, -1);

  // A sample already on its way when the updates stop is not handed over.
  CMMotionManager::pushGravity(0, 1, 0);
  motion.stopDeviceMotionUpdates();
  runMainQueue();
  // Pushed after the stop, unlike the sample before it, which was still waiting on the run loop;
  // neither is added to the 2 already seen.
  CMMotionManager::pushGravity(0, 1, 0);
  runMainQueue();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_FALSE(motion.isDeviceMotionActive());
}

TEST_F(MotionAndOrientationTest, SamplesGoToAnOperationQueueAndNowhereWithoutAGyroscope) {
  oskit::OperationQueue queue("motion", 1);
  CMMotionManager motion;
  // The handler runs on a worker thread, so the lock guards xs and onQueue against the test's own
  // reads.
  std::mutex mutex;
  std::vector<double> xs;
  bool onQueue = true;
  motion.startDeviceMotionUpdatesToQueue_withHandler(queue, [&](const std::optional<CMDeviceMotion>& sample, const std::string*) {
    std::lock_guard lock(mutex);
    // Once false it stays false, so a single call off the queue is enough to fail the check.
    onQueue &= queue.isWorkerThread();
    xs.push_back(sample->gravity.x);
  });
  CMMotionManager::pushGravity(0.5, 0, 0);
  // Without this wait the checks could run before the handler has.
  queue.waitUntilAllOperationsAreFinished();
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(xs, (std::vector<double>{0.5}));
    EXPECT_TRUE(onQueue);
  }
  motion.stopDeviceMotionUpdates();

  CMMotionManager::setGyroAvailable(false);
  CMMotionManager withoutGyro;
  bool called = false;
  withoutGyro.startDeviceMotionUpdatesToRunLoop_withHandler(oskit::RunLoop::main(),
                                                            [&](const std::optional<CMDeviceMotion>&, const std::string*) { called = true; });
  // Without a gyroscope, starting leaves updates inactive, and the sample pushed next has no
  // handler to reach.
  EXPECT_FALSE(withoutGyro.isDeviceMotionActive());
  CMMotionManager::pushGravity(0, 0, -1);
  runMainQueue();
  EXPECT_FALSE(called);
}

TEST_F(MotionAndOrientationTest, TurningThePhoneIsAnnouncedAndTheStatusBarTurnsOnlyWhenTold) {
  oskit::NotificationRecorder turns(UIDevice::UIDeviceOrientationDidChangeNotification);
  auto& device = UIDevice::currentDevice();
  EXPECT_EQ(device.orientation(), UIDeviceOrientation::unknown);
  device.setOrientation(UIDeviceOrientation::landscapeLeft);
  device.setOrientation(UIDeviceOrientation::landscapeLeft);
  device.setOrientation(UIDeviceOrientation::faceUp);
  // Three calls make two turns: unknown to landscapeLeft, then landscapeLeft to faceUp. Setting
  // the same orientation again posts nothing.
  EXPECT_EQ(turns.count(UIDevice::UIDeviceOrientationDidChangeNotification), 2u);

  auto& app = oskit::ui::UIApplication::sharedApplication();
  // Still portrait although the device has been turned twice.
  EXPECT_EQ(app.statusBarOrientation(), oskit::ui::UIInterfaceOrientation::portrait);
  app.setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::landscapeRight);
  // Pins the number behind the name; in UIKit landscapeRight is 3.
  EXPECT_EQ(static_cast<long>(app.statusBarOrientation()), 3);
  app.reset();
  device.reset();
  EXPECT_EQ(app.statusBarOrientation(), oskit::ui::UIInterfaceOrientation::portrait);
  EXPECT_EQ(device.orientation(), UIDeviceOrientation::unknown);
}
