/*
 * Passes pushed gravity samples to the managers that have updates on. Each start makes an Updates
 * object, owned by the manager and listed weakly in the shared sensors; a push posts the sample
 * through it to the chosen queue or run loop. One mutex guards the shared sensors and another each
 * Updates object, and neither is held while a handler runs.
 */
#include "oskit/device/CMMotionManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "oskit/foundation/Clock.h"

namespace oskit::device {

class CMMotionManager::Updates : public std::enable_shared_from_this<Updates> {
 public:
  Updates(std::function<void(std::function<void()>)> post, CMDeviceMotionHandler handler)
      : post_(std::move(post)), handler_(std::move(handler)) {}

  void deliver(const CMDeviceMotion& motion) {
    // The task holds a strong reference, so this object outlives its manager if samples are still
    // queued.
    post_([self = shared_from_this(), motion] {
      {
        std::lock_guard lock(self->mutex_);
        // Tested when the task runs, so samples queued before a stop are dropped.
        if (!self->active_) return;
        self->latest_ = motion;
      }
      // Called outside the lock: a handler that stops the updates or reads the latest sample takes
      // the same non-recursive mutex and would deadlock.
      self->handler_(motion, nullptr);
    });
  }
  void stop() {
    // This does not wait for a handler that has already passed the active check.
    std::lock_guard lock(mutex_);
    active_ = false;
  }
  std::optional<CMDeviceMotion> latest() const {
    std::lock_guard lock(mutex_);
    return latest_;
  }

 private:
  std::function<void(std::function<void()>)> post_;
  CMDeviceMotionHandler handler_;
  mutable std::mutex mutex_;
  bool active_ = true;
  std::optional<CMDeviceMotion> latest_;
};

namespace {

struct MotionSensors {
  std::mutex mutex;
  bool gyroAvailable = true;
  std::vector<std::weak_ptr<CMMotionManager::Updates>> listening;
};

MotionSensors& motionSensors() {
  static MotionSensors sensors;
  return sensors;
}

}  // namespace

CMMotionManager::CMMotionManager() = default;

CMMotionManager::~CMMotionManager() { stopDeviceMotionUpdates(); }

bool CMMotionManager::isGyroAvailable() const {
  auto& sensors = motionSensors();
  std::lock_guard lock(sensors.mutex);
  return sensors.gyroAvailable;
}

void CMMotionManager::startDeviceMotionUpdatesToQueue_withHandler(OperationQueue& queue, CMDeviceMotionHandler handler) {
  // The old updates end even when no gyroscope is present, leaving the manager inactive.
  stopDeviceMotionUpdates();
  if (!isGyroAvailable()) return;
  // The queue is held by reference and must outlive these updates and their undelivered samples.
  updates_ = std::make_shared<Updates>([&queue](std::function<void()> task) { queue.addOperation(std::move(task)); },
                                       std::move(handler));
  auto& sensors = motionSensors();
  std::lock_guard lock(sensors.mutex);
  sensors.listening.push_back(updates_);
}

void CMMotionManager::startDeviceMotionUpdatesToRunLoop_withHandler(RunLoop& loop, CMDeviceMotionHandler handler) {
  stopDeviceMotionUpdates();
  if (!isGyroAvailable()) return;
  updates_ = std::make_shared<Updates>([&loop](std::function<void()> task) { loop.post(std::move(task)); },
                                       std::move(handler));
  auto& sensors = motionSensors();
  std::lock_guard lock(sensors.mutex);
  sensors.listening.push_back(updates_);
}

void CMMotionManager::stopDeviceMotionUpdates() {
  if (!updates_) return;
  updates_->stop();
  auto& sensors = motionSensors();
  {
    std::lock_guard lock(sensors.mutex);
    // Entries whose Updates object is gone are swept out along with this manager's own.
    std::erase_if(sensors.listening, [this](const auto& weak) {
      auto updates = weak.lock();
      return !updates || updates == updates_;
    });
  }
  updates_.reset();
}

bool CMMotionManager::isDeviceMotionActive() const { return updates_ != nullptr; }

std::optional<CMDeviceMotion> CMMotionManager::deviceMotion() const {
  // Empty before the first sample has run and again after a stop, which discards the last one.
  return updates_ ? updates_->latest() : std::nullopt;
}

void CMMotionManager::setGyroAvailable(bool available) {
  auto& sensors = motionSensors();
  std::lock_guard lock(sensors.mutex);
  sensors.gyroAvailable = available;
}

void CMMotionManager::pushGravity(double x, double y, double z) {
  CMDeviceMotion motion;
  motion.gravity = {x, y, z};
  // Microseconds become seconds: 2500000 gives 2.5.
  motion.timestamp = static_cast<double>(Clock::current()->monotonicMicros()) / 1e6;
  // Receivers are copied under the lock and served after it, so posting never happens with the
  // sensors locked.
  std::vector<std::shared_ptr<Updates>> receivers;
  {
    auto& sensors = motionSensors();
    std::lock_guard lock(sensors.mutex);
    for (const auto& weak : sensors.listening)
      if (auto updates = weak.lock()) receivers.push_back(updates);
  }
  for (const auto& updates : receivers) updates->deliver(motion);
}

void CMMotionManager::resetSensors() {
  auto& sensors = motionSensors();
  std::lock_guard lock(sensors.mutex);
  sensors.gyroAvailable = true;
  // Managers already started still report active but get no more samples until they start again.
  sensors.listening.clear();
}

}  // namespace oskit::device
