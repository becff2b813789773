#pragma once
// The only entry point of the conference UI kit: initialises the conference SDK, creates and
// destroys the conference module once per site, and presents the ready-made conference screen
// to create or join a meeting. Commands are JSON text; results:
//   0 accepted (or nothing to do), 1 refused in the current state, 2 invalid command,
//   3 a conference screen is already shown, 4 no camera or microphone permission.
// One instance per process, never freed; main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace oskit::ui {
class UIViewController;
}
class ConferenceViewController;
class DEVoviVIRERDelegate;

class DEVoviVIRER {
 public:
  static constexpr uint32_t kAccepted = 0;
  static constexpr uint32_t kRefused = 1;
  static constexpr uint32_t kInvalidCommand = 2;
  static constexpr uint32_t kScreenShown = 3;
  static constexpr uint32_t kNoMediaAuthority = 4;

  static DEVoviVIRER& shareInstance();
  DEVoviVIRER(const DEVoviVIRER&) = delete;
  DEVoviVIRER& operator=(const DEVoviVIRER&) = delete;

  static std::string version() { return "1.0.0.0.1.28"; }

  // "appKey" and "appPwd", handed to the SDK unchanged. Always 0.
  uint32_t initTBUISDK(const std::string& aJson);
  // "sitename" (the configured default site host when missing or empty), "module", "hashost".
  uint32_t createModule(const std::string& aJson);
  uint32_t destroyModule();
  // Without "meetingId" the screen creates the meeting, then joins it.
  uint32_t createConfWithVC_WithCmd(oskit::ui::UIViewController* aVc, const std::string& aJson);
  // A second join while a screen is shown is ignored (0).
  uint32_t joinConfWithVC_WithCmd(oskit::ui::UIViewController* aVc, const std::string& aJson);
  // True closes the meeting for everybody, false only leaves it. Always 0.
  uint32_t leaveConf(bool aCloseConf);
  // Posts "notification_option" with the parsed command for the screen. Always 0.
  uint32_t setOption(const std::string& aJson);

  // Not owned; dropped when the screen is torn down, so the app sets it before each create or join.
  DEVoviVIRERDelegate* confUISDKDelegate() const { return confUISDKDelegate_; }
  // A delegate the app replaces (or clears, letting it go) is also dropped by the screen shown.
  void setConfUISDKDelegate(DEVoviVIRERDelegate* aDelegate);

  bool bInitModule() const { return bInitModule_; }
  bool bHasShowUI() const { return bHasShowUI_; }

  // Camera and microphone permission; on refusal shows the alert on aVc and answers false.
  static bool p_mediaAuthorityEstimate(oskit::ui::UIViewController* aVc);

 private:
  DEVoviVIRER();
  ~DEVoviVIRER() = delete;

  void p_presentConfControllerViewWithVC_WithCmd(oskit::ui::UIViewController* aVc, const std::string& aJson);
  void p_destroyUI();

  bool bInitModule_ = false;
  bool bHasShowUI_ = false;
  DEVoviVIRERDelegate* confUISDKDelegate_ = nullptr;
  std::weak_ptr<ConferenceViewController> shownScreen_;
};
