#pragma once
// What the conference UI kit reports to the app. Every callback is optional: the kit sends only
// what the receiver overrides, and ignores the answer. Codes are 64-bit conference result codes
// forwarded unchanged from the conference module kit; the message text is always empty.
#include <cstdint>
#include <memory>
#include <string>

namespace oskit::ui {
class UIViewController;
}
struct TBUserInfo;

class DEVoviVIRERDelegate {
 public:
  virtual ~DEVoviVIRERDelegate() = default;

  // Declared for the app's sake; the kit never sends it.
  virtual bool TBConfKit_OnMessageRegisted() { return false; }
  // On success the screen joins the new meeting right after this callback.
  virtual bool TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(oskit::ui::UIViewController* aScreen,
                                                                                 int64_t aCode, const std::string& aMsg,
                                                                                 const std::string& aJoinCmd) {
    return false;
  }
  // Every join result, rejoins included, before the screen shows its own alerts.
  virtual bool TBConfKit_OnMeetingJoined_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController* aScreen,
                                                                               int64_t aCode, const std::string& aMsg,
                                                                               bool aReJoin) {
    return false;
  }
  virtual bool TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController* aScreen,
                                                                             int64_t aCode, const std::string& aMsg,
                                                                             bool aReJoin) {
    return false;
  }
  virtual bool TBConfKit_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) { return false; }
  virtual bool TBConfKit_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) { return false; }
  virtual bool TBConfKit_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) { return false; }
  // The invite button of the settings panel: the app shows its own invitation screen from it.
  virtual bool TbConfKit_On3rdInvitedViewShowed(oskit::ui::UIViewController* aSettingsPanel) { return false; }
};
