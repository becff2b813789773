/*
 * Keeps the running tasks' handlers in a map ordered by number and arms one delayed main-queue
 * call when the app enters the background. Returning to the foreground cancels that call. If it
 * fires, the handlers run, but a task stays in the map until it is ended explicitly.
 */
#include "oskit/device/BackgroundTasks.h"

#include <algorithm>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
std::int64_t nowMillis() { return Clock::current()->monotonicMillis(); }
}  // namespace

BackgroundTasks& BackgroundTasks::shared() {
  static BackgroundTasks tasks;
  return tasks;
}

UIBackgroundTaskIdentifier BackgroundTasks::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler) {
  // Numbers start at 1, so none equals UIBackgroundTaskInvalid (0).
  UIBackgroundTaskIdentifier task = nextId_++;
  running_[task] = std::move(handler);
  begun_.push_back(task);
  return task;
}

void BackgroundTasks::endBackgroundTask(UIBackgroundTaskIdentifier task) {
  // An unknown or already ended number is ignored and not recorded again.
  if (running_.erase(task) > 0) ended_.push_back(task);
}

double BackgroundTasks::backgroundTimeRemaining() const {
  if (!inBackground_) return kNoLimit;
  // Past the deadline the difference is negative, hence the clamp: 1500 ms left gives 1.5, 1000 ms
  // late gives 0.
  return std::max<std::int64_t>(0, deadlineMillis_ - nowMillis()) / 1000.0;
}

void BackgroundTasks::applicationDidEnterBackground() {
  inBackground_ = true;
  auto allowed = static_cast<std::int64_t>(allowedSeconds_ * 1000);
  deadlineMillis_ = nowMillis() + allowed;
  MainQueue::performAfter(this, "expire", allowed, [this] { expire(); });
}

void BackgroundTasks::applicationWillEnterForeground() {
  inBackground_ = false;
  MainQueue::cancelPerform(this, "expire");
}

std::vector<UIBackgroundTaskIdentifier> BackgroundTasks::runningTasks() const {
  std::vector<UIBackgroundTaskIdentifier> tasks;
  for (const auto& [task, handler] : running_) tasks.push_back(task);
  return tasks;
}

void BackgroundTasks::expire() {
  // A handler may end its own task or others: take each still running one in turn.
  for (UIBackgroundTaskIdentifier task : runningTasks()) {
    auto it = running_.find(task);
    if (it == running_.end() || !it->second) continue;
    // The copy keeps the function alive when the handler ends its own task, which erases this map
    // entry.
    auto handler = it->second;
    handler();
  }
}

void BackgroundTasks::reset() {
  MainQueue::cancelPerform(this, "expire");
  running_.clear();
  begun_.clear();
  ended_.clear();
  nextId_ = 1;
  allowedSeconds_ = 180;
  inBackground_ = false;
  deadlineMillis_ = 0;
}

}  // namespace oskit::device
