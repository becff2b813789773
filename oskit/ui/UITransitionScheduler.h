#pragma once
// Runs the end of an animated transition later, on the main queue (so tests drive transitions
// with the virtual clock); another scheduler can be installed, nothing brings back the main queue.
#include <functional>

namespace oskit::ui {

class UITransitionScheduler {
 public:
  using Scheduler = std::function<void(double delaySeconds, std::function<void()> work)>;

  // How long an animated push, pop, present or dismiss takes.
  static constexpr double kTransitionDuration = 0.35;

  static void install(Scheduler scheduler);
  static void schedule(double delaySeconds, std::function<void()> work);
  // Runs at once when not animated, else after the transition's duration.
  static void finish(bool animated, std::function<void()> work);
};

}  // namespace oskit::ui
