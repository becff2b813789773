#include "oskit/ui/UITransitionScheduler.h"

namespace oskit::ui {

namespace {
UITransitionScheduler::Scheduler& current() {
  static UITransitionScheduler::Scheduler scheduler;
  return scheduler;
}
}  // namespace

void UITransitionScheduler::install(Scheduler scheduler) { current() = std::move(scheduler); }

void UITransitionScheduler::schedule(double delaySeconds, std::function<void()> work) {
  if (current()) current()(delaySeconds, std::move(work));
  else work();
}

void UITransitionScheduler::finish(bool animated, std::function<void()> work) {
  if (animated) schedule(kTransitionDuration, std::move(work));
  else work();
}

}  // namespace oskit::ui
