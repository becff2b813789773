/*
 * Records what the app asks of the push system and plays back the answers. Requests only add to
 * lists and counters; the answers are queued on the main queue, where they reach the application
 * delegate or the waiting permission handlers.
 */
#include "oskit/device/RemoteNotifications.h"

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIApplicationDelegate.h"

namespace oskit::device {

RemoteNotifications& RemoteNotifications::shared() {
  static RemoteNotifications notifications;
  return notifications;
}

void RemoteNotifications::requestAuthorizationWithOptions_completionHandler(unsigned options,
                                                                           AuthorizationHandler completion) {
  // The options are recorded even when no handler is given.
  authorizationOptions_.push_back(options);
  if (completion) pendingAuthorizations_.push_back(std::move(completion));
}

void RemoteNotifications::deliverDeviceToken(const std::string& tokenBytes) {
  MainQueue::async([this, tokenBytes] {
    // Set before the delegate is told, so a delegate that asks for the registration state already
    // sees true.
    registered_ = true;
    auto& app = ui::UIApplication::sharedApplication();
    if (auto delegate = app.delegate())
      delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(app, tokenBytes);
  });
}

void RemoteNotifications::failRegistration(const ui::NSError& error) {
  MainQueue::async([this, error] {
    registered_ = false;
    auto& app = ui::UIApplication::sharedApplication();
    if (auto delegate = app.delegate()) delegate->application_didFailToRegisterForRemoteNotificationsWithError(app, error);
  });
}

void RemoteNotifications::answerAuthorization(bool granted) {
  // Taking the list first means each handler is answered once; a later request waits for the next
  // answer.
  auto pending = std::move(pendingAuthorizations_);
  pendingAuthorizations_.clear();
  for (auto& completion : pending) MainQueue::async([completion, granted] { completion(granted, nullptr); });
}

// Eight hex digits make one group: the bytes 01 02 03 04 ff become "<01020304 ff>", and no bytes
// give "<>".
std::string RemoteNotifications::descriptionOfData(const std::string& bytes) {
  std::string hex = HexText::lowercase(bytes);
  std::string description = "<";
  for (size_t i = 0; i < hex.size(); i += 8) {
    if (i > 0) description += ' ';
    description += hex.substr(i, 8);
  }
  return description + ">";
}

void RemoteNotifications::reset() { *this = RemoteNotifications(); }

}  // namespace oskit::device
