/*
 * Sends delayed work through one shared, replaceable function. An animated finish passes 0.35
 * seconds to it, which the default rounds to 350 milliseconds; otherwise the work runs before
 * finish returns.
 */
#include "oskit/ui/UITransitionScheduler.h"

#include <cmath>

#include "oskit/foundation/MainQueue.h"

namespace oskit::ui {

namespace {
// On the main queue, so transitions end on the oskit clock (virtual in tests).
void onMainQueue(double delaySeconds, std::function<void()> work) {
  oskit::MainQueue::asyncAfter(static_cast<std::int64_t>(std::llround(delaySeconds * 1000)), std::move(work));
}

// The static is built on first use, so it is ready whoever calls first.
UITransitionScheduler::Scheduler& current() {
  static UITransitionScheduler::Scheduler scheduler = onMainQueue;
  return scheduler;
}
}  // namespace

void UITransitionScheduler::install(Scheduler scheduler) {
  // An empty function selects the default again.
  current() = scheduler ? std::move(scheduler) : Scheduler(onMainQueue);
}

void UITransitionScheduler::schedule(double delaySeconds, std::function<void()> work) {
  current()(delaySeconds, std::move(work));
}

void UITransitionScheduler::finish(bool animated, std::function<void()> work) {
  if (animated) schedule(kTransitionDuration, std::move(work));
  else work();
}

}  // namespace oskit::ui
