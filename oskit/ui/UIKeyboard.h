#pragma once
// The on-screen keyboard: it comes up when a text input takes focus and goes down when the last
// one gives it up, announced on the default notification centre with its end frame and its
// animation duration in the user info.
#include <json/value.h>

#include "oskit/foundation/Notification.h"
#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {

class UIKeyboard {
 public:
  static constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
  static constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
  static constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
  static constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
  static constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
  static constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
  static constexpr double kAnimationDuration = 0.25;

  static bool isVisible();
  // The keyboard's frame on the screen while shown (216 high, 291 on the notched phones).
  static CGRect frame();

  // Called by text inputs as they take and give up focus.
  static void textInputDidBeginEditing();
  static void textInputDidEndEditing();
  // Forgets a shown keyboard without announcing it (between tests).
  static void reset();

  // Readers of the notifications' user info.
  static CGRect endFrameOf(const Notification& notification);
  static double durationOf(const Notification& notification);
};

}  // namespace oskit::ui
