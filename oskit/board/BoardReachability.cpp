/*
 * Listens to the platform's change notification through one object, built on first use, and posts
 * it again under the framework's name with the same object attached.
 */
#include "oskit/board/BoardReachability.h"

#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/NotificationCenter.h"

namespace oskit::board {

const std::string& BoardReachability::REACHABILITY_CHANGED() {
  static const std::string name = FrameworkName::notify("BoardReachability", "REACHABILITY_CHANGED");
  shared();
  return name;
}

BoardReachability& BoardReachability::shared() {
  // Never destroyed: its observation must outlive every board that may still hear a change.
  static BoardReachability* reachability = new BoardReachability();
  return *reachability;
}

BoardReachability::BoardReachability() {
  auto& platform = Reachability::shared();
  // The lambda asks for the name when a notification arrives. Asking in the constructor body would
  // re-enter shared() while its static is still being initialised.
  NotificationCenter::defaultCenter().addObserver(
      this, Reachability::changedNotification(), &platform, [this](const Notification& notification) {
        NotificationCenter::defaultCenter().post(REACHABILITY_CHANGED(), notification.object, Json::Value(), this);
      });
}

}  // namespace oskit::board
