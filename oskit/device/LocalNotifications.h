#pragma once
// The device's local notifications: what the app scheduled, kept in order with the application's
// state at that moment.
#include <cstdint>
#include <vector>

#include "oskit/device/UILocalNotification.h"
#include "oskit/ui/UIApplication.h"

namespace oskit::device {

class LocalNotifications {
 public:
  struct Scheduled {
    UILocalNotification notification;
    std::int64_t scheduledAtMillis;  // wall clock
    ui::UIApplicationState applicationState;
  };

  static LocalNotifications& shared();

  void scheduleLocalNotification(const UILocalNotification& notification);
  void presentLocalNotificationNow(const UILocalNotification& notification);
  void cancelAllLocalNotifications() { cancelled_ += scheduled_.size(); scheduled_.clear(); }

  const std::vector<Scheduled>& scheduledLocalNotifications() const { return scheduled_; }
  size_t cancelledCount() const { return cancelled_; }
  void reset();

 private:
  std::vector<Scheduled> scheduled_;
  size_t cancelled_ = 0;
};

}  // namespace oskit::device
