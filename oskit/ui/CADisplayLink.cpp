/*
 * Builds a steady stream of callbacks from one-shot run loop timers: each firing arms the next
 * one, then calls the target. A nonzero timer_ marks a running link, so repeated starts or stops
 * leave the process-wide count right.
 */
#include "oskit/ui/CADisplayLink.h"

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"

namespace oskit::ui {

namespace {
int& running() {
  static int count = 0;
  return count;
}
}  // namespace

std::shared_ptr<CADisplayLink> CADisplayLink::displayLinkWithTarget(std::function<void(CADisplayLink&)> action) {
  return std::shared_ptr<CADisplayLink>(new CADisplayLink(std::move(action)));
}

CADisplayLink::~CADisplayLink() { invalidate(); }

int CADisplayLink::runningCount() { return running(); }

void CADisplayLink::addToRunLoop() {
  if (timer_) return;
  ++running();
  frames_ = 0;
  startMillis_ = Clock::current()->monotonicMillis();
  scheduleNextFrame();
}

void CADisplayLink::invalidate() {
  if (!timer_) return;
  MainQueue::runLoop().cancel(timer_);
  timer_ = 0;
  --running();
}

void CADisplayLink::scheduleNextFrame() {
  // With interval 1 the first frames fall due 16, 33 and 50 ms after the start.
  std::int64_t due = startMillis_ + (frames_ + 1) * frameInterval_ * 1000 / kRefreshesPerSecond;
  std::int64_t delay = due - Clock::current()->monotonicMillis();
  std::weak_ptr<CADisplayLink> weak = weak_from_this();
  timer_ = MainQueue::runLoop().schedule(delay > 0 ? delay : 0, [weak] {
    auto link = weak.lock();
    if (!link || !link->timer_) return;
    ++link->frames_;
    // Armed before the action runs, so an invalidate() inside the action has this timer to cancel.
    link->scheduleNextFrame();
    link->action_(*link);
  });
}

}  // namespace oskit::ui
