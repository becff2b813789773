/*
 * Runs one meeting's screen: it sends the JSON command to the conference kit, turns the kit's
 * answers into alerts and layout changes, and forwards the main ones to the app's delegate. A
 * create or join request goes out when the view first loads, and the results come back through the
 * TbConfNotification methods. What is being shown lives as flags in splitContext_; showsplit()
 * turns them into a screen type and showSplitScreen places the video area and the white board for
 * it. A double tap, the video manager and module changes all feed that one path. Teardown frees
 * the kits' delegate slots before leaving the meeting.
 */
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"

#include <json/value.h>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERNotifications.h"
#include "DEVoviVIRER/src/conf/ui/TBMeetingInfo.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/ConfShareContext.h"
#include "DEVoviVIRER/src/conf/ui/docBrowse/DocBrowseView.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuContext.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfScreenLayouts.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudle.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeViewController.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIASModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDSModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UITipsView.h"

namespace conference_view_controller {

using oskit::ui::CGRect;
using oskit::ui::UIView;

// Handed as it stands to the video kit in viewDidLoad, so the key spellings are part of the data
// and not free to be tidied.
constexpr const char* kVideoConfig = R"({"supportMuiltVideos":false,"showDisplayname":true})";
constexpr const char* kIdleTitle = "远程协同视频会议";
// Kit answers that refuse for a limit.
constexpr int64_t kWhiteBoardLimit = 6;
// Compared with the result of isSuperMaxDocumentAmount, which is a numeric code here despite its
// name; testing it for mere truth would change the meaning.
constexpr int64_t kDocumentLimit = 7;
// The presenter's module types.
constexpr int64_t kModuleWhiteBoard = 2, kModuleApplicationShare = 3, kModuleDocument = 4, kModuleVideoScaner = 12;
// A module type that leaves what is on show as it is.
constexpr int64_t kModuleNoChange = 10;
// The idle view's title on a phone (the only idiom the device reports here).
constexpr double kIdleTitleFontSize = 23;
// What a missing kit answers: refused in any state.
constexpr int64_t kKitAbsent = TBUIConfModuleKit::kRefused;
// Local result codes for a request the kit refused: a command it could not use, or any other
// refusal (the join did not go ahead).
constexpr int64_t kLocalParameterError = 1;
// These two local codes are not shown as they are: p_kitRefusal wraps them with the APP category
// before they reach an alert or the app.
constexpr int64_t kLocalJoinNotStarted = 2;

// These accessors ask the SDK afresh on each call and may give null, which is why callers test the
// result before using it.
TBUIConfModuleKit* confKit() { return ZAVudeRiv::shareInstance().confUIModuleKit(); }
TBUIConfUserlistModuleKitImpl* userlistKit() { return ZAVudeRiv::shareInstance().confUserlistModuleKit(); }
TBUIVideoModuleKit* videoKit() { return ZAVudeRiv::shareInstance().videoUIModuleKit(); }
TBUIWBModuleKitImpl* whiteBoardKit() { return ZAVudeRiv::shareInstance().wbUIModuleKit(); }

// Null both when the kit is missing and when it has no board view, so callers need a single test.
std::shared_ptr<UIView> whiteBoardView() {
  TBUIWBModuleKitImpl* kit = whiteBoardKit();
  return kit ? kit->whiteBoardView() : nullptr;
}

// Text for the log. std::to_string prints six decimals, so a rect at 0, 44 sized 568 by 276 reads
// {{0.000000, 44.000000}, {568.000000, 276.000000}}.
std::string rectText(const CGRect& aRect) {
  return "{{" + std::to_string(aRect.origin.x) + ", " + std::to_string(aRect.origin.y) + "}, {" +
         std::to_string(aRect.size.width) + ", " + std::to_string(aRect.size.height) + "}}";
}

}  // namespace conference_view_controller

using namespace conference_view_controller;
using devovivirer::kDestroyConfUINotification;
using devovivirer::kJoinSucessNotification;
using devovivirer::kOptionNotification;
using oskit::ui::CGRect;
using oskit::ui::UIView;

// The way to build a screen: an empty command gives null, and p_init runs only after make_shared
// has finished. shared_from_this, which p_init needs, does not work inside the constructor, so
// constructing the object directly leaves it without kits, observers or a share context.
std::shared_ptr<ConferenceViewController> ConferenceViewController::initWithJsonCmd_WithDelegate(
    const std::string& aJsonCmd, DEVoviVIRERDelegate* aDelegate) {
  if (aJsonCmd.empty()) return nullptr;
  auto screen = std::make_shared<ConferenceViewController>(aJsonCmd, aDelegate);
  screen->p_init();
  return screen;
}

ConferenceViewController::ConferenceViewController(std::string aJsonCmd, DEVoviVIRERDelegate* aDelegate)
    : confUISDKDelegate_(aDelegate),
      jsonCMD_(std::move(aJsonCmd)),
      confAlertMoudle_(std::make_shared<ConfAlertMoudle>()),
      confMenuContext_(std::make_shared<ConfMenuContext>()) {
  OSKIT_LOG_INFO("version 2016/03/03/01,%s", __func__);
  confAlertMoudle_->setConfAlertMoudleDelegate(this);
}

// Registers with the kits and the notification centre. It takes over the conference and audio
// delegate slots whoever held them before, which is why teardown checks that a slot is still ours
// before clearing it.
void ConferenceViewController::p_init() {
  if (TBUIConfModuleKit* kit = confKit()) {
    kit->setConfUIDelegate(this);
    kit->setConfUISYNCDelegate(this);
  }
  if (TBAudioModuleKit* audio = ZAVudeRiv::shareInstance().audioModuleKit()) audio->setAudioUIDelgate(this);
  // The aliasing shared_ptr points at the TBUIAntDelegate base but shares this object's existing
  // reference count. Building a shared_ptr from the bare this pointer would create a second owner
  // and a double delete.
  if (TBUIASModuleKitImpl* share = ZAVudeRiv::shareInstance().asUIModuleKit())
    share->setAntDelegate(std::shared_ptr<TBUIAntDelegate>(p_sharedSelf(), this));

  oskit::NotificationCenter& center = oskit::NotificationCenter::defaultCenter();
  // The callback holds a bare this pointer, so the observer has to be removed before the object is
  // gone. Changes are ignored until a join has succeeded, and so are those sent by a different
  // Reachability object.
  reachabilityObserver_ =
      center.addObserver(oskit::Reachability::changedNotification(), [this](const oskit::Notification& aNotification) {
        if (reachabilityStarted_ && aNotification.sender == internetReachability_)
          p_updateInterfaceWithReachability(*internetReachability_);
      });
  optionObserver_ =
      center.addObserver(std::string(kOptionNotification),
                         [this](const oskit::Notification& aNotification) { p_setOption(aNotification); });
  // Means that no network status has been recorded yet; p_updateInterfaceWithReachability compares
  // against this field to drop repeats.
  internetStatus_ = -1;
  internetReachability_ = &oskit::Reachability::shared();
  isFullScreen_ = false;
  confShareContext_ = ConfShareContext::initWithController(p_sharedSelf());
}

// Throws std::bad_weak_ptr if no shared_ptr owns the screen, so it must not be called from the
// constructor or the destructor.
std::shared_ptr<oskit::ui::UIViewController> ConferenceViewController::p_sharedSelf() {
  return std::static_pointer_cast<oskit::ui::UIViewController>(shared_from_this());
}

// Null when the screen is not a child of a TBRevealViewController. The side panels are then out of
// reach, and dismissal goes through the screen's own presenter instead.
TBRevealViewController* ConferenceViewController::p_revealController() const {
  return dynamic_cast<TBRevealViewController*>(parentViewController());
}

// ---- Loading

void ConferenceViewController::viewDidLoad() {
  // The layout is landscape whatever the orientation at load, so the sides are swapped as needed:
  // portrait bounds of 320 by 568 and landscape bounds of 568 by 320 both give deviceHeight_ 568
  // and deviceWidth_ 320. From here on deviceHeight_ is the horizontal extent and deviceWidth_ the
  // vertical one.
  const CGRect screen = oskit::ui::UIScreen::mainScreen().bounds();
  const bool portrait = oskit::ui::UIApplication::sharedApplication().statusBarOrientation() ==
                        oskit::ui::UIInterfaceOrientation::portrait;
  deviceHeight_ = portrait ? screen.size.height : screen.size.width;
  deviceWidth_ = portrait ? screen.size.width : screen.size.height;
  barHeight_ = kBarHeight;
  view()->setFrame({{0, 0}, {deviceHeight_, deviceWidth_}});

  p_buildDefaultView();
  // Built but not yet added to the view: the idle view is on show first, and changeSubviewsFrom_to
  // later moves this one below the bar. A content view without a superview is how
  // setCurrentView_animated knows that a switch is due.
  contentView_ = std::make_shared<UIView>(CGRect{{0, 0}, {deviceHeight_, deviceWidth_ - barHeight_}});
  contentView_->setBackgroundColor(oskit::ui::UIColor::blackColor());

  // The video manager has to exist before the role, video and share delegates are wired below and
  // before the meeting is requested, since join results lay out the video area through it.
  videoManager_ = std::make_shared<KVideoManager>(contentView_->bounds());
  contentView_->addSubview(videoManager_->videoContainer());
  videoManager_->setVideoManagerdelegate(this);

  if (TBUIConfModuleKit* kit = confKit()) kit->setConfRoleDelegate(this);
  if (TBUIConfUserlistModuleKitImpl* roster = userlistKit()) roster->setTbUIConfUserlistDelegate(this);
  confShareContext_->setDelegate(videoManager_);
  if (TBUIVideoModuleKit* video = videoKit()) {
    video->setVideoModuleConfig(kVideoConfig);
    video->setTbUIVideoDelegate(videoManager_.get());
  }
  if (TBRevealViewController* reveal = p_revealController())
    reveal->setDelegate(std::shared_ptr<oskit::ui::UIRevealViewControllerDelegate>(p_sharedSelf(), this));

  confMenuContext_->createMenuParent_DeviceWidth_DeviceHeight(view(), deviceWidth_, deviceHeight_);
  confMenuContext_->addMenuItem();
  confMenuContext_->setConfMenuDelegate(this);

  // Sends the meeting request once for the life of the screen, even if the view were loaded again.
  // The flag drops before the request, and the waiting alert goes up before it, so that an
  // immediate refusal finds an alert to take down.
  if (bFisrtJoin_) {
    bFisrtJoin_ = false;
    confAlertMoudle_->showWaitingJoinConf(view());
    // Text that does not parse becomes a null value. The isObject test comes first because
    // isMember is meant for objects; anything without a meetingId goes to createConf, and the kit
    // judges whether it is usable.
    const Json::Value command = oskit::JsonText::parse(jsonCMD_).value_or(Json::Value());
    if (command.isObject() && command.isMember("meetingId")) {
      p_joinConf();
    } else if (const int64_t refusal = p_kitRefusal(confKit() ? confKit()->createConf(jsonCMD_) : kKitAbsent)) {
      // A refused request is fed to the same handler as a failure reported later, so the app and
      // the alerts see one path for both.
      TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(refusal, "", "");
    }
  }

  // Made after the meeting request, so layout code that might run during that request can still
  // find annotateBarMgr_ null and must test it.
  annotateBarMgr_ = AnnotateBarMgr::init();
  annotateBarMgr_->setAnnotationBarDelegate(std::shared_ptr<AnnotationBarDelegate>(p_sharedSelf(), this));
  annotateBarMgr_->createAntToolBar();
  if (TBUIAntToolbarModuleKitImpl* toolbar = ZAVudeRiv::shareInstance().antToolbarUIModuleKit())
    toolbar->setAntToolbarDelegate(annotateBarMgr_);
  antShareBoardView_ = whiteBoardView();
}

// Builds the idle view and puts it on show. Sizes follow the area below the bar: with 568 by 276,
// the logo group sits at 142, 78.9 and measures 340.8 by 78.9, the logo is a 78.9 square, and the
// title starts at 94.6 with the remaining 246.2 of width.
void ConferenceViewController::p_buildDefaultView() {
  defaultView_ = std::make_shared<UIView>(CGRect{{0, barHeight_}, {deviceHeight_, deviceWidth_ - barHeight_}});
  defaultView_->setBackgroundColor(oskit::ui::UIColor::whiteColor());
  const double width = defaultView_->frame().size.width;
  const double height = defaultView_->frame().size.height;
  auto logoGroup = std::make_shared<UIView>(CGRect{{width / 4, height / 3.5}, {width * 3 / 5, height / 3.5}});
  const double side = logoGroup->frame().size.height;
  auto logo = std::make_shared<oskit::ui::UIImageView>(CGRect{{0, 0}, {side, side}});
  logo->setImage(DEVoviVIRERBundleImage("call_logo"));
  logoGroup->addSubview(logo);
  auto title =
      std::make_shared<oskit::ui::UILabel>(CGRect{{side * 1.2, 0}, {logoGroup->frame().size.width - side * 1.2, side}});
  title->setText(kIdleTitle);
  title->setFont(oskit::ui::UIFont::fontWithName_size("Arial-BoldMT", kIdleTitleFontSize));
  title->setTextColor(oskit::ui::UIColor::colorWithRed_green_blue_alpha(0.044, 0.513, 0.617, 1));
  title->setTextAlignment(oskit::ui::NSTextAlignment::left);
  logoGroup->addSubview(title);
  defaultView_->addSubview(logoGroup);
  view()->addSubview(defaultView_);
}

void ConferenceViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  oskit::ui::UIApplication::sharedApplication().setStatusBarHidden(true);
}

void ConferenceViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  oskit::ui::UIApplication::sharedApplication().setStatusBarHidden(false);
}

// Sends jsonCMD_, which must hold a meetingId by now, either from the start or merged in after
// creation. The white board is attached only once the kit has accepted the request.
void ConferenceViewController::p_joinConf() {
  if (const int64_t refusal = p_kitRefusal(confKit() ? confKit()->joinConf(jsonCMD_) : kKitAbsent)) {
    TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(refusal, "", false);
    return;
  }
  TBUIWBModuleKitImpl* board = whiteBoardKit();
  if (board == nullptr) return;
  board->setWhiteBoardViewParentView(contentView_);
  std::shared_ptr<UIView> boardView = board->whiteBoardView();
  // The recogniser is made once: a second pass through here would otherwise add another to the
  // same board, and each double tap would toggle full screen twice.
  if (!boardView || doubleTapGesture_) return;
  doubleTapGesture_ = std::make_shared<oskit::ui::UITapGestureRecognizer>(
      [this](oskit::ui::UIGestureRecognizer& aRecognizer) { handleDoubleTap(aRecognizer); });
  doubleTapGesture_->setNumberOfTapsRequired(2);
  doubleTapGesture_->setNumberOfTouchesRequired(1);
  // Routes the recogniser's touch question to gestureRecognizer_shouldReceiveTouch, which keeps
  // taps on buttons away from it.
  doubleTapGesture_->setDelegate(std::shared_ptr<oskit::ui::UIGestureRecognizerDelegate>(p_sharedSelf(), this));
  boardView->addGestureRecognizer(doubleTapGesture_);
}

// ---- The conference module kit

bool ConferenceViewController::TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(
    int64_t aCode, const std::string& aMsg, const std::string& aJoinCmd) {
  // Second step of the create path. On success the new meeting's id is merged into the original
  // command, which is then used to join; on failure the waiting alert gives way to the leave alert
  // and no join is tried.
  OSKIT_LOG_INFO("%s, code=%lld", __func__, static_cast<long long>(aCode));
  if (confUISDKDelegate_)
    confUISDKDelegate_->TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(this, aCode, aMsg, aJoinCmd);
  if (aCode != 0) {
    confAlertMoudle_->dissmissWaitingJoinConf();
    confAlertMoudle_->showLeaveConf_WithReason(p_sharedSelf(), aCode);
    return true;
  }
  const Json::Value joinCommand = oskit::JsonText::parse(aJoinCmd).value_or(Json::Value());
  // The other fields of the original command survive the merge: {"topic":"a"} with a join command
  // of {"meetingId":5} becomes an object holding both. Text that is not an object is replaced by
  // an empty one, because indexing a non-object by key is an error in JsonCpp.
  Json::Value command = oskit::JsonText::parse(jsonCMD_).value_or(Json::Value(Json::objectValue));
  if (!command.isObject()) command = Json::Value(Json::objectValue);
  if (joinCommand.isObject()) command["meetingId"] = joinCommand["meetingId"];
  jsonCMD_ = oskit::JsonText::write(command);
  p_joinConf();
  return true;
}

bool ConferenceViewController::TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(
    int64_t aCode, const std::string& aMsg, bool aReJoin) {
  // Serves first joins, rejoins and refusals passed on by p_joinConf. aReJoin is tested before
  // aCode, so a result flagged for rejoining offers a reconnect whatever its code, and the success
  // steps below run only with aReJoin false and code 0.
  OSKIT_LOG_INFO("%s", __func__);
  if (confUISDKDelegate_)
    confUISDKDelegate_->TBConfKit_OnMeetingJoined_WithErrorCode_WithErrorMsg_WithReJoin(this, aCode, aMsg, aReJoin);
  confAlertMoudle_->dissmissWaitingJoinConf();
  if (aReJoin) {
    confAlertMoudle_->showReconnectAlertView_WithReason(p_sharedSelf(), aCode);
    return true;
  }
  if (aCode != 0) {
    confAlertMoudle_->showLeaveConf_WithReason(p_sharedSelf(), aCode);
    return true;
  }
  oskit::NotificationCenter::defaultCenter().post(kJoinSucessNotification);
  // Opens the gate in the reachability observer. The direct call that follows is needed because a
  // notification reports only a change, and the device may already be on a mobile network.
  reachabilityStarted_ = true;
  p_updateInterfaceWithReachability(*internetReachability_);
  // The first success adds the video flag to the split state. A later one keeps the flags as they
  // stand and merely asks for the layout again, so a reconnect does not bring back a video area
  // that was hidden meanwhile.
  if (bFisrtJoinSuccess_) {
    showSplitScreen(splitContext_.showsplit());
  } else {
    splitContext_.modifyConferenceDataWithAdd_WithRemove(ConfSplitScreenContext::kVideos, 0);
    showSplitScreen(splitContext_.showsplit(true));
    bFisrtJoinSuccess_ = true;
  }
  return true;
}

bool ConferenceViewController::TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(
    int64_t aCode, const std::string& aMsg, bool aReJoin) {
  // Decides what follows a departure, in this order: an offer to reconnect, closing the screen if
  // this user ended the meeting for everybody, nothing if this user chose to leave, and otherwise
  // an alert with the reason. bCloseConf_ and bInitExitConf_ are set by the alert handlers before
  // they call leaveConf.
  OSKIT_LOG_INFO("%s, code=%lld, rejoin=%d", __func__, static_cast<long long>(aCode), aReJoin);
  if (confUISDKDelegate_)
    confUISDKDelegate_->TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(this, aCode, aMsg, aReJoin);
  confAlertMoudle_->dissmissWaitingJoinConf();
  confAlertMoudle_->dissmissWaitingExitConf();
  if (aReJoin) {
    confAlertMoudle_->showReconnectAlertView_WithReason(p_sharedSelf(), aCode);
  } else if (bCloseConf_) {
    p_dismissModalViewControllerWithReason(aCode);
  } else if (!bInitExitConf_) {
    confAlertMoudle_->showLeaveConf_WithReason(p_sharedSelf(), aCode);
  }
  return true;
}

bool ConferenceViewController::TbConfNotification_OnMeetingInfo(const std::string& aConfInfo) {
  // The raw text is stored even if it does not parse; the menu's topic changes only when
  // meetingTopic is a string, so a missing topic leaves the former one in place.
  TBMeetingInfo::shareMeetingInfo().setMeetingInfoStr(aConfInfo);
  const Json::Value info = oskit::JsonText::parse(aConfInfo).value_or(Json::Value());
  if (info.isObject() && info["meetingTopic"].isString())
    confMenuContext_->setMeetingTopic(info["meetingTopic"].asString());
  return true;
}

bool ConferenceViewController::TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) {
  if (confUISDKDelegate_) confUISDKDelegate_->TBConfKit_OnUserJoined(aUser);
  // The shared user model is updated before the panel reloads, so that whatever the panel reads
  // from it is current. The update and leave handlers keep the same order.
  KVideoUserModel::shareInstance()->OnUserJoined(aUser);
  if (auto* panel = p_videoSubscribePanel()) panel->reload();
  return true;
}

bool ConferenceViewController::TbConfNotification_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) {
  if (confUISDKDelegate_) confUISDKDelegate_->TBConfKit_OnUserUpdate(aUser);
  KVideoUserModel::shareInstance()->OnUserUpdate(aUser);
  if (auto* panel = p_videoSubscribePanel()) panel->reload();
  return true;
}

bool ConferenceViewController::TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) {
  if (confUISDKDelegate_) confUISDKDelegate_->TBConfKit_OnUserLeft(aUser);
  KVideoUserModel::shareInstance()->OnUserLeft(aUser);
  if (auto* panel = p_videoSubscribePanel()) panel->reload();
  return true;
}

// Looks at the top of the rear navigation stack, so it gives null while another page covers the
// subscription panel. Callers treat null as nothing to refresh.
VideoSubscribeViewController* ConferenceViewController::p_videoSubscribePanel() const {
  TBRevealViewController* reveal = p_revealController();
  auto* navigation =
      reveal ? dynamic_cast<TBLandscapeNavigationController*>(reveal->rearViewController().get()) : nullptr;
  return navigation ? dynamic_cast<VideoSubscribeViewController*>(navigation->topViewController()) : nullptr;
}

// Looks at the root of the right-hand stack, unlike the subscription lookup, so the settings panel
// is found even with further pages pushed over it.
ConfSetMainViewController* ConferenceViewController::p_settingsPanel() const {
  TBRevealViewController* reveal = p_revealController();
  auto* navigation =
      reveal ? dynamic_cast<TBLandscapeNavigationController*>(reveal->rightViewController().get()) : nullptr;
  return navigation ? dynamic_cast<ConfSetMainViewController*>(navigation->rootViewController()) : nullptr;
}

// ---- Roles

bool ConferenceViewController::TbConfRole_OnRecvSelf(uint16_t aUid) {
  if (videoManager_) videoManager_->TbConfRole_OnRecvSelf(aUid);
  return true;
}

bool ConferenceViewController::TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOldUid, uint16_t aNewUid) {
  TBUIConfUserlistModuleKitImpl* roster = userlistKit();
  // Losing the presenter role takes down the picture-sharing prompt. Without a roster kit the role
  // is unknown and the prompt is left alone.
  if (roster && !roster->isSelfPresenter()) confShareContext_->dismissSharePicAlertView();
  if (videoManager_) videoManager_->TbConfRole_OnRecvModifyPresenter_NewUid(aOldUid, aNewUid);
  return true;
}

bool ConferenceViewController::TbConfRole_OnRecvModifyHost_NewHost(uint16_t aOldUid, uint16_t aNewUid) {
  if (videoManager_) videoManager_->TbConfRole_OnRecvModifyHost_NewHost(aOldUid, aNewUid);
  return true;
}

// ---- Media and sharing kits

void ConferenceViewController::TBUIAudioDelegate_ShowTips(int aTip) {
  if (aTip == 1) p_showToast("超过最大语音路数", *view());
}

void ConferenceViewController::TBUIAntDelegate_OnAsAntASContentPartialHiding() {
  if (contentView_) p_showToast("网格区域表示当前共享程序被其它程序遮挡", *contentView_);
}

void ConferenceViewController::TBUIConfUserlistDelegate_showLocalVideo(bool aShow) {
  KVideoUserModel::shareInstance()->setBLocalVideoShow(aShow);
  if (videoManager_) videoManager_->showLocalVideo(aShow);
}

void ConferenceViewController::p_showToast(const std::string& aText, UIView& aParent) {
  oskit::ui::UITipsView::presentInView(aParent, oskit::ui::UITipsKind::message, aText);
}

// ---- Video area and subscription panel

void ConferenceViewController::KVideoManager_LocalVideoMute(bool aMute) {
  // Only switching the camera on is passed to the model and the panel from here; a mute returns
  // without touching either.
  if (aMute) return;
  KVideoUserModel::shareInstance()->setBLocalVideoShow(true);
  if (auto* panel = p_videoSubscribePanel()) panel->changeLocalActionView(true);
}

// Kind 1 puts up the network warning and kind 2 takes it down. The warning has a margin of 20 on
// both sides, so a deviceHeight_ of 568 gives it a width of 528, directly below the bar.
void ConferenceViewController::KVideoManager_ShowTip(uint64_t aKind) {
  switch (aKind) {
    case 1:
      confAlertMoudle_->showNetTipLabelWithParent_withFrame_withMsg(
          view(), {{20, barHeight_}, {deviceHeight_ - 40, 44}}, "您当前的网络不稳定，建议切换到其他网络环境");
      break;
    case 2:
      confAlertMoudle_->dismisseNetTipLabel();
      break;
    case 4:
      p_showToast("超过最大视频路数", *view());
      break;
    default:
      break;
  }
}

void ConferenceViewController::KVideoManager_videoCount(int64_t aCount) {
  confMenuContext_->updateVideoCountShow(static_cast<int>(aCount));
}

// Full screen enlarges the existing video container over the content area and leaves the split
// state untouched, so going back only has to apply the current layout again.
void ConferenceViewController::KVideoManager_MaxScreen(bool aFullScreen) {
  if (aFullScreen) {
    videoManager_->videoContainer()->setFrame(contentView_->bounds());
    bringSubviewToFront(videoManager_->videoContainer());
    return;
  }
  // The screen type is probably unchanged on the way back, and showSplitScreen skips an unchanged
  // type unless this flag is set; without it the container could stay enlarged.
  recoverSplit_ = true;
  showSplitScreen(splitContext_.showsplit());
}

// Adds or removes the video flag. Showing forces a fresh layout even for an unchanged type; hiding
// does not, so the layout is redone only if the type changes or a recovery is already pending.
// Either way the white board no longer counts as full screen.
void ConferenceViewController::KVideoManager_SplitView(bool aShown) {
  if (aShown) {
    recoverSplit_ = true;
    splitContext_.modifyConferenceDataWithAdd_WithRemove(ConfSplitScreenContext::kVideos, 0);
  } else {
    splitContext_.modifyConferenceDataWithAdd_WithRemove(0, ConfSplitScreenContext::kVideos);
  }
  isFullScreen_ = false;
  showSplitScreen(splitContext_.showsplit());
}

void ConferenceViewController::IVideoSubscribe_showLocalVideo(bool aShow) {
  // The kit takes a mute flag, the opposite of aShow.
  if (TBUIVideoModuleKit* video = videoKit()) video->setVideoInputDeviceMute(!aShow);
  videoManager_->showLocalVideo(aShow);
}

void ConferenceViewController::IVideoSubscribe_receiveRemoteVideo(bool aReceive) {
  // The user concerned is not passed in: it is the model's current video item, and without one
  // nothing happens.
  const ConfVideosInfoItem::Ptr item = KVideoUserModel::shareInstance()->confVideoContext().currentVideoItemInfo();
  if (!item) return;
  if (aReceive) {
    videoManager_->subscribeVideo(item);
    return;
  }
  videoManager_->unsubscribeVideo_ClearPreVideo(item, false);
  // When the manager reports true for this uid, the split layout has to be forced back, as the
  // screen type itself has not changed.
  if (videoManager_->hiddeFullScreenVideo(item->uid())) {
    recoverSplit_ = true;
    showSplitScreen(splitContext_.showsplit());
  }
}

void ConferenceViewController::IVideoSubscribe_selectVideo(const ConfVideosInfoItem::Ptr& aItem) {
  if (aItem) videoManager_->subscribeVideo(aItem);
}

// ---- Settings panel and menu bar

void ConferenceViewController::ISetSink_showExitConfAlert(ConfSetMainViewController& aPanel) {
  TBUIConfUserlistModuleKitImpl* roster = userlistKit();
  // Without a roster kit the user counts as not being the host. The alert is shown on the settings
  // panel rather than on this screen.
  confAlertMoudle_->showExitConfAlertView_WithHost(
      std::static_pointer_cast<oskit::ui::UIViewController>(aPanel.shared_from_this()), roster && roster->isSelfHost());
}

void ConferenceViewController::ISetSink_show3rdPopView(ConfSetMainViewController& aPanel) {
  if (confUISDKDelegate_) confUISDKDelegate_->TbConfKit_On3rdInvitedViewShowed(&aPanel);
}

// Dispatches on the button's tag. A missing reveal controller or white board kit makes its button
// do nothing, and an unknown tag is ignored.
void ConferenceViewController::confMenuButtonClick(oskit::ui::UIButton& aButton) {
  TBRevealViewController* reveal = p_revealController();
  switch (aButton.tag()) {
    case kTagVideoPanel:
      if (reveal) reveal->revealToggleAnimated(true);
      break;
    // The page is requested first and the limit learnt from the answer, so the toast appears only
    // after the kit has turned the request down.
    case kTagNewWhiteBoard:
      if (TBUIWBModuleKitImpl* board = whiteBoardKit(); board && board->addNewWhiteBoardPage() == kWhiteBoardLimit)
        p_showToast("新建白板数已达上限，请关闭部分已打开白板后再尝试！", *view());
      break;
    case kTagSharePicture:
      // Here the limit is asked about beforehand, since sharePic starts the picture flow. With no
      // document kit there is no limit answer and the flow starts anyway.
      if (TBUIDSModuleKitImpl* docs = ZAVudeRiv::shareInstance().dsUIModuleKit();
          docs && docs->isSuperMaxDocumentAmount() == kDocumentLimit) {
        p_showToast("共享的文档数已达上限，请关闭部分已共享文档后再尝试!", *view());
      } else {
        confShareContext_->sharePic();
      }
      break;
    case kTagDocBrowse:
      p_showDocBrowseView();
      break;
    case kTagSettingsPanel:
      if (reveal) reveal->rightRevealToggleAnimated(true);
      break;
    default:
      break;
  }
}

// ---- Alerts

void ConferenceViewController::ConfAlertMoudleSink_RejoinConf() {
  confAlertMoudle_->showWaitingJoinConf(view());
  // A refusal is reported with the rejoin flag false, so the user gets the leave alert and not
  // another offer to reconnect that might be refused in turn.
  if (const int64_t refusal = p_kitRefusal(confKit() ? confKit()->reJoinConf() : kKitAbsent))
    TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(refusal, "", false);
}

// Turns a kit answer into an error code for the join and create handlers. Callers use the result
// as a condition: 0 means the request was accepted and its outcome will come through a
// notification.
int64_t ConferenceViewController::p_kitRefusal(int64_t aKitResult) {
  // A request the kit refuses at once brings no result later: the screen reports it as the
  // failure it is, so that the app hears of it and the leave alert closes the screen.
  if (aKitResult == TBUIConfModuleKit::kDone) return 0;
  OSKIT_LOG_ERROR("%s, the kit refused, result=%lld", __func__, static_cast<long long>(aKitResult));
  // For example, kInvalidCommand maps to local code 1, while kRefused, which also stands for a
  // missing kit, maps to 2; errorCode then combines that with the APP category.
  const int64_t local = aKitResult == TBUIConfModuleKit::kInvalidCommand ? kLocalParameterError : kLocalJoinNotStarted;
  return ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::APP, local);
}

void ConferenceViewController::ConfAlertMoudleSink_LeaveConf() {
  // Set before leaveConf so that a left notification arriving during the call already finds it and
  // raises no alert about a departure the user asked for.
  bInitExitConf_ = true;
  if (TBUIConfModuleKit* kit = confKit()) kit->leaveConf(false);
}

void ConferenceViewController::ConfAlertMoudleSink_ExitConf() {
  // The screen closes at once here, without waiting for the kit to confirm the departure; ending
  // the meeting for everybody does wait.
  ConfAlertMoudleSink_LeaveConf();
  p_dismissModalViewControllerWithReason(0);
}

void ConferenceViewController::ConfAlertMoudleSink_CloseConf() {
  // Only the host ends the meeting for everybody; the role may have moved since the alert was shown.
  TBUIConfUserlistModuleKitImpl* roster = userlistKit();
  if (!roster || !roster->isSelfHost()) {
    OSKIT_LOG_ERROR("%s, not the host: leaving instead", __func__);
    ConfAlertMoudleSink_ExitConf();
    return;
  }
  // The waiting alert stays until the left notification arrives, which removes it and, finding
  // bCloseConf_ set, closes the screen. The flag therefore has to be set before leaveConf is
  // called.
  confAlertMoudle_->showWaitingExitConf(view());
  bCloseConf_ = true;
  if (TBUIConfModuleKit* kit = confKit()) kit->leaveConf(true);
}

void ConferenceViewController::ConfAlertMoudleSink_DismissModalViewController(int64_t aReason) {
  p_dismissModalViewControllerWithReason(aReason);
}

// Closes open side menus, releases both panels and dismisses without animation. The reason is not
// used. Without a reveal controller, only the dismissal takes place, through this screen's own
// presenter if it has one.
void ConferenceViewController::p_dismissModalViewControllerWithReason(int64_t) {
  TBRevealViewController* reveal = p_revealController();
  if (reveal == nullptr) {
    if (presentingViewController()) presentingViewController()->dismissViewControllerAnimated_completion(false);
    return;
  }
  if (reveal->isOpenLeftMenu()) reveal->revealToggleAnimated(true);
  if (reveal->isOpenRightMenu()) reveal->rightRevealToggleAnimated(true);
  // Has to come before the right controller is cleared, because p_settingsPanel finds the panel
  // through it.
  if (ConfSetMainViewController* settings = p_settingsPanel()) settings->cleanObserver();
  reveal->setRightViewController(nullptr);
  reveal->setRearViewController(nullptr);
  if (UIViewController* presenting = reveal->presentingViewController())
    presenting->dismissViewControllerAnimated_completion(false);
}

// ---- Document browser

void ConferenceViewController::p_showDocBrowseView() {
  // A non-null docBrowseView_ means that the browser is open, so a second press does not stack
  // another. closeDocBrowseView resets it, and the next opening builds a new view.
  if (docBrowseView_) return;
  docBrowseView_ = DocBrowseView::init();
  docBrowseView_->setDelegate(std::shared_ptr<closeDocBrowseViewButtonClickDelegate>(p_sharedSelf(), this));
  docBrowseView_->showDocBrowseViewWithParent(view());
}

void ConferenceViewController::closeDocBrowseView() {
  if (!docBrowseView_) return;
  docBrowseView_->removeFromSuperview();
  docBrowseView_->setHidden(true);
  docBrowseView_.reset();
}

// ---- Network and options

void ConferenceViewController::p_updateInterfaceWithReachability(oskit::Reachability& aReachability) {
  const auto status = aReachability.currentStatus();
  OSKIT_LOG_DEBUG("%s, status,%d", __func__, static_cast<int>(status));
  // Repeated reports of the same status stop here, so the mobile network prompt appears on a
  // change to that status and not with each notification.
  if (static_cast<int>(status) == internetStatus_) return;
  internetStatus_ = static_cast<int>(status);
  if (status == oskit::Reachability::Status::ReachableViaWWAN) confAlertMoudle_->ghwShowNetWorkCheck(p_sharedSelf());
}

void ConferenceViewController::p_setOption(const oskit::Notification& aNotification) {
  // Stays false if the key is absent, so a notification without it switches the option off. A
  // boolean is taken as it is and a number counts when it is not 0: 2 gives true, while the string
  // "1" gives false.
  bool showInvitedView = false;
  if (aNotification.userInfo.isObject()) {
    for (const std::string& key : aNotification.userInfo.getMemberNames()) {
      if (key == "showInvitedView") {
        const Json::Value& value = aNotification.userInfo[key];
        showInvitedView = value.isBool() ? value.asBool() : (value.isNumeric() && value.asDouble() != 0);
      } else {
        OSKIT_LOG_ERROR("_parsonJson,key:%s", key.c_str());
      }
    }
  }
  if (ConfSetMainViewController* settings = p_settingsPanel()) settings->setShowPopViewMode(showInvitedView);
  confMenuContext_->setShowVideoCountLabel(showInvitedView);
}

bool ConferenceViewController::gestureRecognizer_shouldReceiveTouch(oskit::ui::UIGestureRecognizer&,
                                                                    UIView* aTouchedView) {
  // Refuses touches that land on a button, so that tapping one on the board does not also count
  // towards a double tap. A null view passes, since the cast then gives null as well.
  return dynamic_cast<oskit::ui::UIButton*>(aTouchedView) == nullptr;
}

// ---- Layout

void ConferenceViewController::showSplitScreen(int aScreenType) {
  // Applies a screen type: it sets the frames of the video area and the board, moves the
  // annotation toolbar and switches between idle and content view. An unchanged type is skipped
  // unless recoverSplit_ asks for the frames to be restored, as after full screen.
  if (aScreenType == screenSplitCount_ && !recoverSplit_) return;
  OSKIT_LOG_INFO("%sscreentype,%d", __func__, aScreenType);
  screenSplitCount_ = aScreenType;
  videoManager_->reSetVideoFullScreenState();
  // Cleared first and set again only when the chosen layout has shared data, so nothing is carried
  // over from the previous type.
  videoManager_->setHasShareData(false);

  const ConfScreenLayouts::Choice choice = ConfScreenLayouts::choiceForScreenType(aScreenType);
  if (choice.hasShareData) videoManager_->setHasShareData(true);
  OSKIT_LOG_INFO("%s layoutIndex = %d\n", __func__, choice.layout);

  // Layouts are stored as fractions of the area below the bar. On a 568 by 320 screen with a bar
  // of 44, contentHeight is 276, and a part with origin 0.5, 0 and size 0.5 by 1 becomes origin
  // 284, 0 and size 284 by 276. Area 0 is for video, area 1 for the white board.
  const double contentHeight = deviceWidth_ - barHeight_;
  const ConfScreenLayouts::Layout& fractions = ConfScreenLayouts::shared().layout(choice.layout);
  for (int area = 0; area < 2; ++area) {
    const CGRect& part = fractions[area];
    rects_[area] = {{part.origin.x * deviceHeight_, part.origin.y * contentHeight},
                    {part.size.width * deviceHeight_, part.size.height * contentHeight}};
  }
  videoManager_->videoContainer()->setFrame(rects_[0]);
  if (std::shared_ptr<UIView> board = whiteBoardView()) board->setFrame(rects_[1]);

  // Comes after the board has its new frame, because the toolbar is laid out against the board.
  p_showAntToolBar();
  videoManager_->updateVideoSplit();
  setCurrentView_animated(choice.idle ? defaultView_ : contentView_, true);
  recoverSplit_ = false;
}

void ConferenceViewController::setCurrentView_animated(const std::shared_ptr<UIView>& aView, bool aAnimated) {
  // A view that already has a superview counts as being on show, so repeated calls neither restart
  // the animation nor add it twice.
  if (!aView || aView->superview() != nullptr) return;
  const std::shared_ptr<UIView> replaced = aView == contentView_ ? defaultView_ : contentView_;
  if (!aAnimated) {
    changeSubviewsFrom_to(replaced, aView);
    return;
  }
  // Flips in from the bottom when the idle view goes, from the top when the content view goes.
  UIView::animateWithDuration_animations_completion(
      0.3, [this, replaced, aView] { changeSubviewsFrom_to(replaced, aView); },
      [replaced, aView](bool aFinished) {
        if (aFinished) {
          OSKIT_LOG_INFO("%s ", "setCurrentView_animated");
        } else {
          OSKIT_LOG_INFO("%s flip from %s to %s failed", "setCurrentView_animated", replaced->className(),
                         aView->className());
        }
      });
}

void ConferenceViewController::changeSubviewsFrom_to(const std::shared_ptr<UIView>& aOld,
                                                     const std::shared_ptr<UIView>& aNew) {
  // The old view goes before the new one is added, so idle and content view are not in the
  // hierarchy together. The frame is set on each switch, which is what puts contentView_ below the
  // bar although it was created at the origin.
  if (aOld && aOld->superview()) aOld->removeFromSuperview();
  aNew->setFrame({{0, barHeight_}, {deviceHeight_, deviceWidth_ - barHeight_}});
  view()->addSubview(aNew);
}

// Adding a view last places it above its siblings. It also makes the view a direct child of
// contentView_, whatever its parent was.
void ConferenceViewController::bringSubviewToFront(const std::shared_ptr<UIView>& aView) {
  aView->removeFromSuperview();
  contentView_->addSubview(aView);
}

bool ConferenceViewController::TbConfNotification_showModule_hasSynchr_closeAllDocs(int64_t aModuleType, bool aSynchr,
                                                                                    bool aNoDocLeft) {
  // Translates the presenter's module type into split flags and then updates the layout. Types 2,
  // 3, 4 and 12 each set their own flag; 10 and anything above 12 leave the flags alone; the rest,
  // such as 0 or 5, clear the shared module unless documents remain open under synchronisation.
  bool moduleCleared = false;
  switch (aModuleType) {
    case kModuleWhiteBoard:
      splitContext_.modifyConferenceDataWithAdd(ConfSplitScreenContext::kWhiteBoard);
      break;
    case kModuleDocument:
      splitContext_.modifyConferenceDataWithAdd(ConfSplitScreenContext::kDocument);
      break;
    case kModuleVideoScaner:
      splitContext_.modifyConferenceDataWithAdd(ConfSplitScreenContext::kVideoScaner);
      break;
    case kModuleApplicationShare:
      splitContext_.modifyConferenceDataWithAdd(ConfSplitScreenContext::kApplicationShare);
      if (annotateBarMgr_) annotateBarMgr_->bringAnnotationToFront();
      break;
    default:
      if (aModuleType == kModuleNoChange || aModuleType > kModuleVideoScaner) break;
      // Documents still open under synchronisation keep what is on show.
      if (aSynchr && !aNoDocLeft) return true;
      splitContext_.modifyConferenceDataWithAdd(0);
      moduleCleared = true;
      break;
  }
  const int screenType = splitContext_.showsplit();
  // When sharing ends while a video fills the screen, only the new type is recorded, so the video
  // is not shrunk. Leaving full screen later sets recoverSplit_, which applies the layout despite
  // the type already matching.
  if (moduleCleared && videoManager_ && videoManager_->isVideoFullScreen()) {
    screenSplitCount_ = screenType;
  } else {
    showSplitScreen(screenType);
  }
  return true;
}

void ConferenceViewController::setFullScreen(const std::shared_ptr<UIView>& aView) {
  // One view at a time: the flag stays set until the board is tapped back or the video split
  // changes, and further requests are ignored until then.
  if (!aView || isFullScreen_) return;
  bringSubviewToFront(aView);
  UIView::animateWithDuration_animations_completion(0.15, [this, aView] { aView->setFrame(contentView_->bounds()); });
  isFullScreen_ = true;
}

// Toggles the white board between its split area and the whole content area. The board may sit
// directly in contentView_ or one level deeper, and both count: setFullScreen moves it to the
// direct position, so the tap back has to be recognised there too.
void ConferenceViewController::handleDoubleTap(oskit::ui::UIGestureRecognizer& aRecognizer) {
  UIView* tapped = aRecognizer.view();
  UIView* parent = tapped ? tapped->superview() : nullptr;
  const bool inContent =
      parent == contentView_.get() || (parent != nullptr && parent->superview() == contentView_.get());
  if (inContent) {
    std::shared_ptr<UIView> board = whiteBoardView();
    if (!board || tapped != board.get()) return;
    if (isFullScreen_) {
      isFullScreen_ = false;
      // Going back does not change the screen type, so the layout has to be forced for the board
      // to regain its split frame.
      recoverSplit_ = true;
      showSplitScreen(splitContext_.showsplit());
    } else {
      setFullScreen(board);
    }
  }
  p_showAntToolBar();
}

// Asks the kit for the board afresh on each call, then attaches the toolbar to it and lays it out.
// With no manager or no board yet it does nothing, and a later layout tries again.
void ConferenceViewController::p_showAntToolBar() {
  if (!annotateBarMgr_) return;
  antShareBoardView_ = whiteBoardView();
  if (!antShareBoardView_) return;
  annotateBarMgr_->setAntToolBarWithParent(antShareBoardView_);
  OSKIT_LOG_INFO("_antShareBoardView.frame1:%s", rectText(antShareBoardView_->frame()).c_str());
  annotateBarMgr_->layoutViews();
}

// ---- Teardown

ConferenceViewController::~ConferenceViewController() {
  // Dropped first, so that nothing set off by the rest of the teardown reaches the app through a
  // half-destroyed screen.
  confUISDKDelegate_ = nullptr;
  confShareContext_.reset();
  confAlertMoudle_.reset();
  // The board view comes from the kit and can outlive this screen, while the recogniser's callback
  // holds a bare this pointer; left attached, a later double tap would call into a destroyed
  // object.
  if (doubleTapGesture_) {
    if (std::shared_ptr<UIView> board = whiteBoardView()) board->removeGestureRecognizer(doubleTapGesture_.get());
    doubleTapGesture_.reset();
  }
  jsonCMD_.clear();
  OSKIT_LOG_INFO("%s", __func__);
  TBUIConfModuleKit* kit = confKit();
  // Has to be read before p_detachFromKits, which clears the very slot being compared. If a later
  // screen has taken the slot, the running meeting is not ours to leave.
  const bool meetingIsOurs = kit && kit->confUIDelegate() == this;
  p_detachFromKits();
  // Taken away while its meeting still runs (a sign-out, the app's end): the meeting is left, once
  // the kit no longer reports to this screen. A meeting already left refuses this.
  if (meetingIsOurs) kit->leaveConf(false);
  // Released only after the kits are detached: the video kit's slot is recognised by comparing it
  // with this pointer, and that slot holds a bare pointer to the manager.
  if (videoManager_) {
    videoManager_->videoContainer()->removeFromSuperview();
    videoManager_.reset();
  }
  reachabilityStarted_ = false;
  // Both observers capture this, so they must be gone before the object is. They are also removed
  // ahead of the closing notification posted further down.
  oskit::NotificationCenter::defaultCenter().removeObserver(reachabilityObserver_);
  oskit::NotificationCenter::defaultCenter().removeObserver(optionObserver_);
  internetReachability_ = nullptr;
  if (confMenuContext_) {
    confMenuContext_->destroyConfMenu();
    if (TBUIConfToolbarModuleKitImpl* toolbar = ZAVudeRiv::shareInstance().confToolbarModuleKit())
      toolbar->destroyItems();
    confMenuContext_.reset();
  }
  contentView_.reset();
  defaultView_.reset();
  oskit::NotificationCenter::defaultCenter().post(kDestroyConfUINotification);
  if (annotateBarMgr_) {
    if (std::shared_ptr<AnnotationToolbar> toolbar = annotateBarMgr_->annotateToolbar()) toolbar->removeFromSuperview();
    annotateBarMgr_.reset();
  }
  OSKIT_LOG_INFO("%s end", __func__);
}

// Kits keep a delegate slot each; a later screen may already hold it, so only our own is cleared.
void ConferenceViewController::p_detachFromKits() {
  ZAVudeRiv& sdk = ZAVudeRiv::shareInstance();
  if (TBUIConfModuleKit* kit = sdk.confUIModuleKit()) {
    if (kit->confRoleDelegate() == this) kit->setConfRoleDelegate(nullptr);
    if (kit->confUIDelegate() == this) kit->setConfUIDelegate(nullptr);
    if (kit->confUISYNCDelegate() == this) kit->setConfUISYNCDelegate(nullptr);
  }
  if (TBUIConfUserlistModuleKitImpl* roster = sdk.confUserlistModuleKit();
      roster && roster->tbUIConfUserlistDelegate() == this)
    roster->setTbUIConfUserlistDelegate(nullptr);
  // The video slot holds the video manager and not the screen, so that is what is compared. If the
  // view never loaded there is no manager, and the slot is left untouched.
  if (TBUIVideoModuleKit* video = sdk.videoUIModuleKit();
      video && videoManager_ && video->tbUIVideoDelegate() == videoManager_.get())
    video->setTbUIVideoDelegate(nullptr);
  if (TBAudioModuleKit* audio = sdk.audioModuleKit(); audio && audio->audioUIDelgate() == this)
    audio->setAudioUIDelgate(nullptr);
  // The application-share kit holds the screen weakly: that hold is already void.
}
