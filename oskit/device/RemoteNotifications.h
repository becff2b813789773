#pragma once
// Push registration: what the app asks of the system (remote notifications, the user's
// permission for badge, sound and alert in the old and the new ways) and, from the test side, the
// push service's answer: a device token or a failure, told to the application delegate on the
// main queue.
#include <functional>
#include <string>
#include <vector>

#include "oskit/ui/NSError.h"

namespace oskit::device {

// The platform's bits of what a notification may do.
enum UIUserNotificationType : unsigned {
  UIUserNotificationTypeNone = 0,
  UIUserNotificationTypeBadge = 1 << 0,
  UIUserNotificationTypeSound = 1 << 1,
  UIUserNotificationTypeAlert = 1 << 2,
};

class RemoteNotifications {
 public:
  using AuthorizationHandler = std::function<void(bool granted, const ui::NSError* error)>;

  static RemoteNotifications& shared();

  // What the app calls
  void registerForRemoteNotifications() { ++registrations_; }
  void registerForRemoteNotificationTypes(unsigned types) { remoteNotificationTypes_.push_back(types); }
  void registerUserNotificationSettings(unsigned types) { settingsTypes_.push_back(types); }
  void requestAuthorizationWithOptions_completionHandler(unsigned options, AuthorizationHandler completion);
  bool isRegisteredForRemoteNotifications() const { return registered_; }

  // The push service's answer to the registration.
  void deliverDeviceToken(const std::string& tokenBytes);
  void failRegistration(const ui::NSError& error);
  // The user's answer to every pending permission request.
  void answerAuthorization(bool granted);

  // The platform's description of a token's bytes: "<" hex digits in groups of four bytes ">".
  static std::string descriptionOfData(const std::string& bytes);

  // What was asked
  int registrationCount() const { return registrations_; }
  const std::vector<unsigned>& remoteNotificationTypesRequests() const { return remoteNotificationTypes_; }
  const std::vector<unsigned>& settingsRequests() const { return settingsTypes_; }
  const std::vector<unsigned>& authorizationRequests() const { return authorizationOptions_; }
  void reset();

 private:
  int registrations_ = 0;
  bool registered_ = false;
  std::vector<unsigned> remoteNotificationTypes_;
  std::vector<unsigned> settingsTypes_;
  std::vector<unsigned> authorizationOptions_;
  std::vector<AuthorizationHandler> pendingAuthorizations_;
};

}  // namespace oskit::device
