#pragma once
// A display link: calls its target once every frameInterval refreshes of a 60 Hz display, on the
// main run loop (so on the test's clock), from being added to the run loop until invalidated.
// Frames keep their own schedule: frame k comes at k × frameInterval / 60 s after the start, to
// the millisecond, so rounding never adds up.
#include <cstdint>
#include <functional>
#include <memory>

#include "oskit/foundation/RunLoop.h"

namespace oskit::ui {

class CADisplayLink : public std::enable_shared_from_this<CADisplayLink> {
 public:
  static constexpr int kRefreshesPerSecond = 60;

  static std::shared_ptr<CADisplayLink> displayLinkWithTarget(std::function<void(CADisplayLink&)> action);
  ~CADisplayLink();

  long frameInterval() const { return frameInterval_; }
  void setFrameInterval(long interval) { frameInterval_ = interval < 1 ? 1 : interval; }
  // The link runs in any mode of the main run loop; there is only one loop here.
  void addToRunLoop();
  void invalidate();
  bool isRunning() const { return timer_ != 0; }
  std::int64_t frameCount() const { return frames_; }

  // Links running now, in the whole process (tests check that one was not started twice).
  static int runningCount();

 private:
  explicit CADisplayLink(std::function<void(CADisplayLink&)> action) : action_(std::move(action)) {}
  void scheduleNextFrame();

  std::function<void(CADisplayLink&)> action_;
  long frameInterval_ = 1;
  std::int64_t frames_ = 0;
  std::int64_t startMillis_ = 0;
  RunLoop::TimerId timer_ = 0;
};

}  // namespace oskit::ui
