/*
 * Records notifications in memory with the wall-clock time and application state of the moment;
 * immediate ones take the same path.
 */
#include "oskit/device/LocalNotifications.h"

#include "oskit/foundation/Clock.h"

namespace oskit::device {

LocalNotifications& LocalNotifications::shared() {
  static LocalNotifications notifications;
  return notifications;
}

void LocalNotifications::scheduleLocalNotification(const UILocalNotification& notification) {
  scheduled_.push_back({notification, Clock::current()->wallMillis(),
                        ui::UIApplication::sharedApplication().applicationState()});
}

void LocalNotifications::presentLocalNotificationNow(const UILocalNotification& notification) {
  // The fire date is cleared on a copy, leaving the caller's notification unchanged.
  UILocalNotification now = notification;
  now.fireDateMillis.reset();
  scheduleLocalNotification(now);
}

void LocalNotifications::reset() {
  scheduled_.clear();
  // Unlike cancelling, a reset also forgets the cancelled count.
  cancelled_ = 0;
}

}  // namespace oskit::device
