#pragma once
// The framework's reachability: the device's network status and the framework's own
// notification when it changes, re-posted (on the main queue, with the new status as object)
// from the platform's change notification.
#include <string>

#include "oskit/net/Reachability.h"

namespace oskit::board {

class BoardReachability {
 public:
  using Status = Reachability::Status;

  // "notify.BoardReachability.REACHABILITY_CHANGED". Naming it starts the re-posting, so a
  // board that observes it never waits on a notifier that nobody started.
  static const std::string& REACHABILITY_CHANGED();

  static BoardReachability& shared();

  Status currentStatus() const { return Reachability::shared().currentStatus(); }
  bool isReachable() const { return currentStatus() != Status::NotReachable; }
  bool isReachableViaWiFi() const { return currentStatus() == Status::ReachableViaWiFi; }
  bool isReachableViaWWAN() const { return currentStatus() == Status::ReachableViaWWAN; }

 private:
  BoardReachability();
};

}  // namespace oskit::board
