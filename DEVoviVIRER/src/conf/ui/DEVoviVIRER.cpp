/*
 * Presents the conference screen and controls when that may happen. A create or join call must
 * pass the media permission check, the command check and the shown flag before the screen is
 * built, joined to its two side panels and presented from the caller's controller. The shown flag
 * and the delegate pointer last until the teardown notification arrives, which clears both so that
 * a later call can present again. The module is made and released through the shared ZAVudeRiv
 * instance, apart from the life of a screen. Options travel as a posted notification rather than a
 * direct call to the screen.
 */
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"

#include <json/value.h>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERCommandCheck.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERNotifications.h"
#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeViewController.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"

namespace devovivirer_facade {

// The system's page of the app's own settings (camera and microphone switches).
constexpr const char* kAppSettingsURL = "app-settings:";
// Side panels: the left one half the long side, the right one a share of the left, taken in
// single precision as the panel sizes always were.
constexpr double kLeftPanelShare = 0.5;
constexpr float kRightPanelShare = 0.65f;

// Any other status passes, so a user who has not yet answered the system's question is not turned
// away here.
bool isRefused(oskit::device::AVAuthorizationStatus aStatus) {
  return aStatus == oskit::device::AVAuthorizationStatus::restricted ||
         aStatus == oskit::device::AVAuthorizationStatus::denied;
}

}  // namespace devovivirer_facade

using namespace devovivirer_facade;
using devovivirer::kDestroyConfUINotification;
using devovivirer::kOptionNotification;

DEVoviVIRER& DEVoviVIRER::shareInstance() {
  // The static is initialised once, on the first call, and the pointer is never deleted. That
  // matches the deleted destructor and keeps the bare this in the constructor's observer valid for
  // the whole process.
  static DEVoviVIRER* instance = new DEVoviVIRER();
  return *instance;
}

DEVoviVIRER::DEVoviVIRER() {
  OSKIT_LOG_INFO("DEVoviVIRER init,version = %s", version().c_str());
  oskit::NotificationCenter::defaultCenter().addObserver(std::string(kDestroyConfUINotification),
                                                         [this](const oskit::Notification&) { p_destroyUI(); });
}

uint32_t DEVoviVIRER::initTBUISDK(const std::string& aJson) {
  ZAVudeRiv::shareInstance().init(aJson);
  return kAccepted;
}

uint32_t DEVoviVIRER::createModule(const std::string& aJson) {
  // The module kit is shared: a call or the app's own meeting window may have let it go since, and
  // then the module is made again rather than counted as made.
  if (bInitModule_ && ZAVudeRiv::shareInstance().confUIbuiness().isInitModule()) return kRefused;
  if (aJson.empty()) return kInvalidCommand;
  if (std::optional<Json::Value> command = oskit::JsonText::parse(aJson); command && command->isObject()) {
    // The non-const operator[] adds a null entry for a missing key. A missing, non-text or empty
    // site therefore takes the same path, and the default ends up in the text written for the kit.
    // isString comes first because asString throws on an object or array.
    const Json::Value& site = (*command)["sitename"];
    if (!site.isString() || site.asString().empty()) (*command)["sitename"] = TBUIConfModuleKitImpl::defaultSiteHost();
    ZAVudeRiv::shareInstance().confUIbuiness().initModule(oskit::JsonText::write(*command));
  } else {
    OSKIT_LOG_ERROR("%s, the module command is not JSON", __func__);
  }
  bInitModule_ = true;
  return kAccepted;
}

uint32_t DEVoviVIRER::destroyModule() {
  // Pairs each release with a createModule that set the flag: a second destroy in a row is refused
  // and does not reach the kit.
  if (!bInitModule_) return kRefused;
  ZAVudeRiv::shareInstance().confUIbuiness().unInitModule();
  bInitModule_ = false;
  return kAccepted;
}

uint32_t DEVoviVIRER::createConfWithVC_WithCmd(oskit::ui::UIViewController* aVc, const std::string& aJson) {
  // Permission is tested before anything else, so a refusal shows its alert and wins over an
  // invalid command or a screen already up.
  if (!p_mediaAuthorityEstimate(aVc)) return kNoMediaAuthority;
  // While a screen is up the command is not even read, so a malformed create then answers
  // kScreenShown, not kInvalidCommand.
  if (bHasShowUI_) return kScreenShown;
  if (!DEVoviVIRERCommandCheck::isValidCreateCommand(aJson)) return kInvalidCommand;
  bHasShowUI_ = true;
  p_presentConfControllerViewWithVC_WithCmd(aVc, aJson);
  return kAccepted;
}

uint32_t DEVoviVIRER::joinConfWithVC_WithCmd(oskit::ui::UIViewController* aVc, const std::string& aJson) {
  if (!p_mediaAuthorityEstimate(aVc)) return kNoMediaAuthority;
  // Unlike create, the command is judged before the shown flag. With a screen up, a malformed join
  // answers kInvalidCommand, while a valid one answers kAccepted and presents nothing.
  if (!DEVoviVIRERCommandCheck::isValidJoinCommand(aJson)) return kInvalidCommand;
  if (bHasShowUI_) return kAccepted;
  bHasShowUI_ = true;
  p_presentConfControllerViewWithVC_WithCmd(aVc, aJson);
  return kAccepted;
}

uint32_t DEVoviVIRER::leaveConf(bool aCloseConf) {
  // Without a module kit there is no conference to leave, and the answer is the same.
  if (TBUIConfModuleKit* kit = ZAVudeRiv::shareInstance().confUIModuleKit()) kit->leaveConf(aCloseConf);
  return kAccepted;
}

uint32_t DEVoviVIRER::setOption(const std::string& aJson) {
  OSKIT_LOG_INFO("%s,%s", __func__, aJson.c_str());
  oskit::Notification notification;
  notification.name = kOptionNotification;
  // The notification is posted even when the text is not a JSON object; observers then get it with
  // the user info left as constructed.
  if (std::optional<Json::Value> option = oskit::JsonText::parse(aJson); option && option->isObject())
    notification.userInfo = *option;
  oskit::NotificationCenter::defaultCenter().post(notification);
  return kAccepted;
}

bool DEVoviVIRER::p_mediaAuthorityEstimate(oskit::ui::UIViewController* aVc) {
  using oskit::device::AVAudioSession;
  const bool videoRefused = isRefused(oskit::device::CameraAccess::shared().authorizationStatusForVideo());
  const bool audioRefused =
      AVAudioSession::sharedInstance().recordPermission() == AVAudioSession::RecordPermission::denied;
  if (!videoRefused && !audioRefused) return true;
  OSKIT_LOG_ERROR("%s, camera or microphone access refused", __func__);
  // With no controller to present from, the refusal is still answered, just without an alert.
  if (aVc == nullptr) return false;
  auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
      "您无法进行视频沟通", "请在“设置-隐私”中允许Velqo访问您的相机和麦克风", oskit::ui::UIAlertControllerStyle::alert);
  alert->addAction(oskit::ui::UIAlertAction::actionWithTitle_style_handler(
      DEVoviVIRERBundleText("取消"), oskit::ui::UIAlertActionStyle::defaultStyle, {}));
  alert->addAction(oskit::ui::UIAlertAction::actionWithTitle_style_handler(
      DEVoviVIRERBundleText("设置"), oskit::ui::UIAlertActionStyle::defaultStyle, [](oskit::ui::UIAlertAction&) {
        oskit::ui::UIApplication& app = oskit::ui::UIApplication::sharedApplication();
        if (app.canOpenURL(kAppSettingsURL)) app.openURL(kAppSettingsURL);
      }));
  aVc->presentViewController_animated_completion(alert, true);
  alert->view()->setTintColor(oskit::ui::UIColor::colorWithRed_green_blue_alpha(0, 0.667, 1.0, 1));
  return false;
}

void DEVoviVIRER::p_presentConfControllerViewWithVC_WithCmd(oskit::ui::UIViewController* aVc,
                                                            const std::string& aJson) {
  std::shared_ptr<ConferenceViewController> screen =
      ConferenceViewController::initWithJsonCmd_WithDelegate(aJson, confUISDKDelegate_);
  if (!screen) return;
  // Held weakly, so the facade does not keep a dismissed screen alive. setConfUISDKDelegate locks
  // it to find out whether the screen still exists.
  shownScreen_ = screen;
  auto videoPanel = std::make_shared<VideoSubscribeViewController>();
  videoPanel->setDelegate(screen.get());
  auto settingsPanel = ConfSetMainViewController::create();
  settingsPanel->setDelegate(screen.get());
  auto container = std::make_shared<TBRevealViewController>(
      TBLandscapeNavigationController::initTBNavigatinControllerWith(videoPanel), screen);

  const oskit::ui::CGRect bounds = oskit::ui::UIScreen::mainScreen().bounds();
  // The panels are sized for a landscape screen even if the phone is still upright. Bounds of 375
  // by 812 in portrait give a long side of 812, a left panel of 406 and a right panel of about
  // 263.9.
  const bool portrait = oskit::ui::UIApplication::sharedApplication().statusBarOrientation() ==
                        oskit::ui::UIInterfaceOrientation::portrait;
  const double longSide = portrait ? bounds.size.height : bounds.size.width;
  const double leftWidth = longSide * kLeftPanelShare;
  container->setRearViewRevealWidth(leftWidth);
  container->setRearViewRevealOverdraw(0);
  container->setBounceBackOnOverdraw(false);
  container->tapGestureRecognizer();

  const double rightWidth = leftWidth * static_cast<double>(kRightPanelShare);
  container->setRightViewController(TBLandscapeNavigationController::initTBNavigatinControllerWith(settingsPanel));
  container->setRightViewRevealWidth(rightWidth);
  container->setRightViewRevealOverdraw(0);

  // Stored before the container is presented, so code that runs during the presentation already
  // finds the widths of this screen.
  std::shared_ptr<oskit::UserDefaults> defaults = oskit::UserDefaults::standard();
  defaults->setDouble("rear_view_width", leftWidth);
  defaults->setDouble("right_view_width", rightWidth);
  defaults->synchronize();
  if (aVc) aVc->presentViewController_animated_completion(container, true);
}

// Runs on the teardown notification. It frees the way for the next create or join and lets go of
// the delegate, which the facade does not own. The module flag is left alone, so the module
// outlives the screen.
void DEVoviVIRER::p_destroyUI() {
  OSKIT_LOG_INFO("%s p_destroyUI", __func__);
  bHasShowUI_ = false;
  confUISDKDelegate_ = nullptr;
}

void DEVoviVIRER::setConfUISDKDelegate(DEVoviVIRERDelegate* aDelegate) {
  // The screen must be told before the member is overwritten, because the old pointer is what it
  // has to forget. Setting the same delegate again leaves the screen's copy in place.
  if (auto screen = shownScreen_.lock(); screen && confUISDKDelegate_ != aDelegate)
    screen->forgetDelegate(confUISDKDelegate_);
  confUISDKDelegate_ = aDelegate;
}
