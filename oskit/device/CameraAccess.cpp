/*
 * Keeps the camera permission and holds requests made while it is undecided until the user's
 * answer posts their completions to the main queue.
 */
#include "oskit/device/CameraAccess.h"

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

CameraAccess& CameraAccess::shared() {
  static CameraAccess access;
  return access;
}

void CameraAccess::requestAccessForVideo_completionHandler(std::function<void(bool)> completion) {
  ++requests_;
  if (status_ == AVAuthorizationStatus::notDetermined) {
    pending_.push_back(std::move(completion));
    return;
  }
  bool granted = status_ == AVAuthorizationStatus::authorized;
  // Posted rather than called here, although the answer is known; a restricted status counts as a
  // refusal.
  if (completion) MainQueue::async([completion, granted] { completion(granted); });
}

void CameraAccess::answerAccessRequest(bool granted) {
  if (status_ == AVAuthorizationStatus::notDetermined)
    status_ = granted ? AVAuthorizationStatus::authorized : AVAuthorizationStatus::denied;
  // The list is emptied before posting, so each waiting completion is answered once.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& completion : pending)
    if (completion) MainQueue::async([completion, granted] { completion(granted); });
}

}  // namespace oskit::device
