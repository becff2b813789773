/*
 * Lists the live call centres weakly and posts each simulated call change to them as separate
 * main-queue tasks.
 */
#include "oskit/device/CTCallCenter.h"

#include <algorithm>
#include <vector>

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
std::vector<std::weak_ptr<CTCallCenter>>& centres() {
  static std::vector<std::weak_ptr<CTCallCenter>> all;
  return all;
}
}  // namespace

std::shared_ptr<CTCallCenter> CTCallCenter::init() {
  std::shared_ptr<CTCallCenter> centre(new CTCallCenter());
  centres().push_back(centre);
  return centre;
}

CTCallCenter::~CTCallCenter() {
  std::erase_if(centres(), [this](const auto& weak) {
    // This centre's own entry has already expired during destruction, so the empty result is what
    // removes it.
    auto centre = weak.lock();
    return !centre || centre.get() == this;
  });
}

void CTCallCenter::simulateCallEvent(const CTCall& call) {
  for (const auto& weak : centres()) {
    // The weak capture lets a centre die before its task runs, and the handler used is the one set
    // at that moment.
    oskit::MainQueue::async([weak, call] {
      if (auto centre = weak.lock(); centre && centre->handler_) centre->handler_(call);
    });
  }
}

std::size_t CTCallCenter::liveCenters() {
  return static_cast<std::size_t>(std::count_if(centres().begin(), centres().end(), [](const auto& weak) { return !weak.expired(); }));
}

}  // namespace oskit::device
