/*
 * Keeps one process-wide shown flag and turns focus changes of text inputs into show and hide
 * notifications. Only a change of the flag is announced, so repeated begin or end calls post
 * nothing. The frame is computed from the main screen on each request, and the two readers unpack
 * what announce packed, so their keys must stay in step.
 */
#include "oskit/ui/UIKeyboard.h"

#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIResponder.h"
#include "oskit/ui/UIScreen.h"

namespace oskit::ui {

namespace {
bool& visible() {
  static bool shown = false;
  return shown;
}

// The match is exact, with each size listed in both orientations; any other screen gets the lower
// keyboard.
bool notched(CGSize s) {
  for (CGSize n : {CGSize{375, 812}, CGSize{812, 375}, CGSize{414, 896}, CGSize{896, 414}})
    if (s == n) return true;
  return false;
}

void announce(const char* name, CGRect endFrame) {
  Json::Value info(Json::objectValue);
  Json::Value frame(Json::objectValue);
  frame["x"] = endFrame.origin.x;
  frame["y"] = endFrame.origin.y;
  frame["width"] = endFrame.size.width;
  frame["height"] = endFrame.size.height;
  info[UIKeyboard::UIKeyboardFrameEndUserInfoKey] = frame;
  info[UIKeyboard::UIKeyboardAnimationDurationUserInfoKey] = UIKeyboard::kAnimationDuration;
  NotificationCenter::defaultCenter().post(name, {}, info);
}
}  // namespace

bool UIKeyboard::isVisible() { return visible(); }

CGRect UIKeyboard::frame() {
  CGRect screen = UIScreen::mainScreen().bounds();
  CGFloat height = notched(screen.size) ? 291 : 216;
  return {{0, screen.size.height - height}, {screen.size.width, height}};
}

void UIKeyboard::textInputDidBeginEditing() {
  if (visible()) return;
  // Set before the announcements, so that code asking isVisible while handling them sees the new
  // state.
  visible() = true;
  announce(UIKeyboardWillShowNotification, frame());
  announce(UIKeyboardDidShowNotification, frame());
}

void UIKeyboard::textInputDidEndEditing() {
  // Focus moving from one input to another keeps the keyboard up.
  if (!visible() || UIResponder::isChangingFirstResponder()) return;
  visible() = false;
  // The end frame lies just below the screen: on a 375 x 812 screen the keyboard's top moves from
  // 521 to 812.
  CGRect gone = frame().offsetBy(0, frame().size.height);
  announce(UIKeyboardWillHideNotification, gone);
  announce(UIKeyboardDidHideNotification, gone);
}

void UIKeyboard::reset() { visible() = false; }

CGRect UIKeyboard::endFrameOf(const Notification& notification) {
  // Reading a missing key from a const JSON value yields null, so a notification without a frame
  // gives an empty rectangle.
  const Json::Value& f = notification.userInfo[UIKeyboardFrameEndUserInfoKey];
  if (!f.isObject()) return {};
  return CGRectMake(f["x"].asDouble(), f["y"].asDouble(), f["width"].asDouble(), f["height"].asDouble());
}

double UIKeyboard::durationOf(const Notification& notification) {
  const Json::Value& d = notification.userInfo[UIKeyboardAnimationDurationUserInfoKey];
  return d.isNumeric() ? d.asDouble() : 0;
}

}  // namespace oskit::ui
