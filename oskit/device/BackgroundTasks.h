#pragma once
// Background tasks: work the app asks to finish after it left the foreground. The system grants
// a fixed time from entering the background (180 s unless a test sets another); when it runs out,
// the expiry handler of every task still running is called on the main queue, in the order the
// tasks began. Records every task begun and ended.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace oskit::device {

using UIBackgroundTaskIdentifier = std::uint64_t;
inline constexpr UIBackgroundTaskIdentifier UIBackgroundTaskInvalid = 0;

class BackgroundTasks {
 public:
  // What backgroundTimeRemaining answers in the foreground: no limit.
  static constexpr double kNoLimit = 1.79769e308;

  static BackgroundTasks& shared();

  UIBackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
  void endBackgroundTask(UIBackgroundTaskIdentifier task);
  // Seconds left before the system ends the app's background work; 0 once run out.
  double backgroundTimeRemaining() const;

  // Told by the life cycle.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // Test side
  void setBackgroundTimeAllowed(double seconds) { allowedSeconds_ = seconds; }
  const std::vector<UIBackgroundTaskIdentifier>& begunTasks() const { return begun_; }
  const std::vector<UIBackgroundTaskIdentifier>& endedTasks() const { return ended_; }
  std::vector<UIBackgroundTaskIdentifier> runningTasks() const;
  void reset();

 private:
  void expire();

  std::map<UIBackgroundTaskIdentifier, std::function<void()>> running_;
  std::vector<UIBackgroundTaskIdentifier> begun_;
  std::vector<UIBackgroundTaskIdentifier> ended_;
  UIBackgroundTaskIdentifier nextId_ = 1;
  double allowedSeconds_ = 180;
  bool inBackground_ = false;
  std::int64_t deadlineMillis_ = 0;
};

}  // namespace oskit::device
