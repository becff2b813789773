#pragma once
// The motion sensors. Device-motion updates go to a handler on the queue or run loop given at the
// start; the samples are those a test pushes with pushGravity (the phone has no sensor here), each
// delivered to every manager whose updates are on, as it is pushed: the update intervals are kept
// but pace nothing. Whether a gyroscope is present is a test setting (present unless told
// otherwise).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "oskit/device/CMDeviceMotion.h"
#include "oskit/foundation/OperationQueue.h"
#include "oskit/foundation/RunLoop.h"

namespace oskit::device {

class CMMotionManager {
 public:
  // The motion, or none with an error text.
  using CMDeviceMotionHandler = std::function<void(const std::optional<CMDeviceMotion>& motion, const std::string* error)>;

  CMMotionManager();
  ~CMMotionManager();
  CMMotionManager(const CMMotionManager&) = delete;
  CMMotionManager& operator=(const CMMotionManager&) = delete;

  bool isGyroAvailable() const;
  bool isDeviceMotionAvailable() const { return isGyroAvailable(); }
  double gyroUpdateInterval() const { return gyroUpdateInterval_; }
  void setGyroUpdateInterval(double seconds) { gyroUpdateInterval_ = seconds; }
  double deviceMotionUpdateInterval() const { return deviceMotionUpdateInterval_; }
  void setDeviceMotionUpdateInterval(double seconds) { deviceMotionUpdateInterval_ = seconds; }

  // Restarting replaces the queue and handler. Without a gyroscope nothing is delivered.
  void startDeviceMotionUpdatesToQueue_withHandler(OperationQueue& queue, CMDeviceMotionHandler handler);
  void startDeviceMotionUpdatesToRunLoop_withHandler(RunLoop& loop, CMDeviceMotionHandler handler);
  void stopDeviceMotionUpdates();
  bool isDeviceMotionActive() const;
  // The newest sample delivered to this manager.
  std::optional<CMDeviceMotion> deviceMotion() const;

  // Test side: the phone's sensors.
  static void setGyroAvailable(bool available);
  static void pushGravity(double x, double y, double z);
  static void resetSensors();

  class Updates;  // one start of updates: where they go and whether they still may

 private:
  std::shared_ptr<Updates> updates_;
  double gyroUpdateInterval_ = 0.01;
  double deviceMotionUpdateInterval_ = 0.01;
};

}  // namespace oskit::device
