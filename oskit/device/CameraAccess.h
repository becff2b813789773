#pragma once
// The user's permission to use the camera (whether the device has one is the image picker's
// source test). A request for access is answered by the test, as the user would, on the main queue.
#include <functional>
#include <vector>

namespace oskit::device {

enum class AVAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

class CameraAccess {
 public:
  static CameraAccess& shared();

  AVAuthorizationStatus authorizationStatusForVideo() const { return status_; }
  // Asks the user when the permission is undecided; otherwise answers at once (on the main queue).
  void requestAccessForVideo_completionHandler(std::function<void(bool granted)> completion);

  // Test side
  void setAuthorizationStatus(AVAuthorizationStatus status) { status_ = status; }
  // The user answers every request still waiting.
  void answerAccessRequest(bool granted);
  int accessRequestCount() const { return requests_; }
  void reset() { *this = CameraAccess(); }

 private:
  AVAuthorizationStatus status_ = AVAuthorizationStatus::notDetermined;
  int requests_ = 0;
  std::vector<std::function<void(bool)>> pending_;
};

}  // namespace oskit::device
