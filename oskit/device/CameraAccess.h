#pragma once
// The camera: whether the device has one and the user's permission to use it. A request for
// access is answered by the test (as the user would), on the main queue.
#include <functional>
#include <vector>

namespace oskit::device {

enum class AVAuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

class CameraAccess {
 public:
  static CameraAccess& shared();

  bool isCameraAvailable() const { return available_; }
  AVAuthorizationStatus authorizationStatusForVideo() const { return status_; }
  // Asks the user when the permission is undecided; otherwise answers at once (on the main queue).
  void requestAccessForVideo_completionHandler(std::function<void(bool granted)> completion);

  // Test side
  void setCameraAvailable(bool available) { available_ = available; }
  void setAuthorizationStatus(AVAuthorizationStatus status) { status_ = status; }
  // The user answers every request still waiting.
  void answerAccessRequest(bool granted);
  int accessRequestCount() const { return requests_; }
  void reset() { *this = CameraAccess(); }

 private:
  bool available_ = true;
  AVAuthorizationStatus status_ = AVAuthorizationStatus::notDetermined;
  int requests_ = 0;
  std::vector<std::function<void(bool)>> pending_;
};

}  // namespace oskit::device
