/*
 * Declares the one object that the meeting kit, the menu, the side panels and the alerts call back
 * into; each interface it inherits is one source of events. The helper objects, the two content
 * rectangles and the join and exit flags are the state these callbacks share. Creation runs in two
 * steps, the constructor and then p_init, because the kits can be handed a weak reference only
 * once a shared_ptr owns the screen. The app's delegate is a plain pointer, which the app
 * withdraws through forgetDelegate.
 */
#pragma once
// The kit's full-screen conference screen, fixed to landscape. Its first load starts the meeting
// (joins when the command names one, else creates one and joins it), then it hosts the video
// area, the whiteboard and shared content, the annotation toolbar, the document browser and
// picture sharing, forwards the meeting's results to the app's DEVoviVIRERDelegate, shows the
// conference alerts and closes itself when the meeting ends. It is the front of the side-panel
// container: video subscription on the left, settings on the right.
#include <cstdint>
#include <memory>
#include <string>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotationBarDelegate.h"
#include "DEVoviVIRER/src/conf/ui/docBrowse/closeDocBrowseViewButtonClickDelegate.h"
#include "DEVoviVIRER/src/conf/ui/set/ISetDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfSplitScreenContext.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudleDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/IVideoSubscribeDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManagerDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSYNCDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfUserlistDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntDelegate.h"
#include "oskit/foundation/Notification.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/net/Reachability.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UIRevealViewController.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {
class UITapGestureRecognizer;
}
// Forward declarations are enough here, as these types appear only behind pointers and shared_ptr
// members. ConfSetMainViewController is not in the list; its name arrives through one of the
// included headers, so trimming the includes can break the declarations that use it.
class DEVoviVIRERDelegate;
class ConfAlertMoudle;
class ConfMenuContext;
class KVideoManager;
class ConfShareContext;
class AnnotateBarMgr;
class DocBrowseView;
class TBRevealViewController;
class VideoSubscribeViewController;

// Hand this object over as the exact interface type a callee expects. With this many bases the
// interface pointers differ from the object's own address, so a cast through void* or a
// reinterpret_cast would give a wrong pointer.
class ConferenceViewController : public oskit::ui::UIViewController,
                                 public TBUIConfDelegate,
                                 public TBUIConfSYNCDelegate,
                                 public TBUIConfRoleDelegate,
                                 public TBUIAudioDelegate,
                                 public TBUIAntDelegate,
                                 public TBUIConfUserlistDelegate,
                                 public KVideoManagerDelegate,
                                 public IVideoSubscribeDelegate,
                                 public ISetDelegate,
                                 public ConfMenuDelegate,
                                 public ConfAlertMoudleDelegate,
                                 public closeDocBrowseViewButtonClickDelegate,
                                 public AnnotationBarDelegate,
                                 public oskit::ui::UIRevealViewControllerDelegate,
                                 public oskit::ui::UIGestureRecognizerDelegate {
  OSKIT_CLASS(ConferenceViewController, oskit::ui::UIViewController)

 public:
  // Only the starting value of barHeight_; each screen then works with its own copy, so a change
  // here affects screens built afterwards.
  static constexpr double kBarHeight = 44;
  // Menu bar buttons, by tag.
  static constexpr long kTagVideoPanel = 1, kTagNewWhiteBoard = 3, kTagSharePicture = 4, kTagDocBrowse = 5,
                        kTagSettingsPanel = 10;

  // The app let the delegate go: nothing more is sent to it.
  void forgetDelegate(const DEVoviVIRERDelegate* aDelegate) {
    // The address is compared first, so a late call for an earlier delegate cannot cut off a
    // different one set since. The pointer does not own its target, which is why the app has to
    // call this before its delegate is destroyed.
    if (confUISDKDelegate_ == aDelegate) confUISDKDelegate_ = nullptr;
  }
  // Null without a command.
  static std::shared_ptr<ConferenceViewController> initWithJsonCmd_WithDelegate(const std::string& aJsonCmd,
                                                                                DEVoviVIRERDelegate* aDelegate);
  // While the constructor runs no shared_ptr owns the object yet, so nothing in it can hand out a
  // weak or shared reference to this. Set-up that needs one belongs in p_init.
  ConferenceViewController(std::string aJsonCmd, DEVoviVIRERDelegate* aDelegate);
  ~ConferenceViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // While this returns true the light style chosen below has nothing to draw on; it matters only
  // if the bar is ever shown.
  bool prefersStatusBarHidden() const override { return true; }
  oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override {
    return oskit::ui::UIStatusBarStyle::lightContent;
  }
  bool shouldAutorotate() const override { return false; }
  // The mask holds a single orientation, and the preferred one below has to stay inside it.
  // TBRevealViewController and TBLandscapeNavigationController repeat the same choice for the
  // containers around this screen, so change all three together.
  unsigned long supportedInterfaceOrientations() const override {
    return oskit::ui::UIInterfaceOrientationMaskLandscapeRight;
  }
  oskit::ui::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return oskit::ui::UIInterfaceOrientation::landscapeRight;
  }

  // TBUIConfDelegate
  bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode, const std::string& aMsg,
                                                                             const std::string& aJoinCmd) override;
  bool TbConfNotification_OnMeetingInfo(const std::string& aConfInfo) override;
  bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                           bool aReJoin) override;
  bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                         bool aReJoin) override;
  // The reference is good for the length of the call; copy the shared_ptr to keep the user beyond
  // it. The same holds for the update and left callbacks.
  bool TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override;
  bool TbConfNotification_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) override;
  bool TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) override;
  // TBUIConfSYNCDelegate: the presenter's module.
  bool TbConfNotification_showModule_hasSynchr_closeAllDocs(int64_t aModuleType, bool aSynchr,
                                                            bool aNoDocLeft) override;
  // TBUIConfRoleDelegate
  bool TbConfRole_OnRecvSelf(uint16_t aUid) override;
  // Both ids have the same type and come old first, then new, so swapped arguments would compile
  // without a warning. The host callback below keeps the same order.
  bool TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOldUid, uint16_t aNewUid) override;
  bool TbConfRole_OnRecvModifyHost_NewHost(uint16_t aOldUid, uint16_t aNewUid) override;
  // TBUIAudioDelegate, TBUIAntDelegate, TBUIConfUserlistDelegate
  void TBUIAudioDelegate_ShowTips(int aTip) override;
  void TBUIAntDelegate_OnAsAntASContentPartialHiding() override;
  void TBUIConfUserlistDelegate_showLocalVideo(bool aShow) override;
  // KVideoManagerDelegate
  void KVideoManager_LocalVideoMute(bool aMute) override;
  void KVideoManager_ShowTip(uint64_t aKind) override;
  void KVideoManager_MaxScreen(bool aFullScreen) override;
  void KVideoManager_SplitView(bool aShown) override;
  void KVideoManager_videoCount(int64_t aCount) override;
  // IVideoSubscribeDelegate
  void IVideoSubscribe_showLocalVideo(bool aShow) override;
  void IVideoSubscribe_receiveRemoteVideo(bool aReceive) override;
  void IVideoSubscribe_selectVideo(const ConfVideosInfoItem::Ptr& aItem) override;
  // ISetDelegate
  void ISetSink_showExitConfAlert(ConfSetMainViewController& aPanel) override;
  void ISetSink_show3rdPopView(ConfSetMainViewController& aPanel) override;
  // ConfMenuDelegate
  void confMenuButtonClick(oskit::ui::UIButton& aButton) override;
  // ConfAlertMoudleDelegate
  void ConfAlertMoudleSink_RejoinConf() override;
  // Sent by the cancel button of the reconnect alert and of the mobile network alert. Both follow
  // it at once with ConfAlertMoudleSink_DismissModalViewController, so this call need not close
  // the screen itself.
  void ConfAlertMoudleSink_LeaveConf() override;
  // Sent by the exit alert: the host's second choice, or the confirming button for everyone else.
  // No dismiss call follows from the alert helper, unlike after LeaveConf.
  void ConfAlertMoudleSink_ExitConf() override;
  // Sent only by the first choice of the host's exit alert; other users are never offered it.
  void ConfAlertMoudleSink_CloseConf() override;
  // The reason is kReasonCancelReconnect, kReasonMobileNetwork, or the very value that was given
  // to showLeaveConf_WithReason.
  void ConfAlertMoudleSink_DismissModalViewController(int64_t aReason) override;
  // closeDocBrowseViewButtonClickDelegate
  void closeDocBrowseView() override;
  // UIGestureRecognizerDelegate: a touch on a button is the button's.
  bool gestureRecognizer_shouldReceiveTouch(oskit::ui::UIGestureRecognizer& aRecognizer,
                                            oskit::ui::UIView* aTouchedView) override;

  // Layout of the content.
  void showSplitScreen(int aScreenType);
  void setCurrentView_animated(const std::shared_ptr<oskit::ui::UIView>& aView, bool aAnimated);
  // Both arguments have the same type, so mind the order: the view to be replaced, then its
  // replacement.
  void changeSubviewsFrom_to(const std::shared_ptr<oskit::ui::UIView>& aOld,
                             const std::shared_ptr<oskit::ui::UIView>& aNew);
  void bringSubviewToFront(const std::shared_ptr<oskit::ui::UIView>& aView);
  void setFullScreen(const std::shared_ptr<oskit::ui::UIView>& aView);
  void handleDoubleTap(oskit::ui::UIGestureRecognizer& aRecognizer);

  // Read by tests and the app's screens.
  const std::string& jsonCMD() const { return jsonCMD_; }
  const ConfSplitScreenContext& splitContext() const { return splitContext_; }
  int screenSplitCount() const { return screenSplitCount_; }
  bool isFullScreen() const { return isFullScreen_; }
  // Index 0 of rects_ is the video area and index 1 the whiteboard; code that fills the array has
  // to keep to this.
  const oskit::ui::CGRect& videoRect() const { return rects_[0]; }
  const oskit::ui::CGRect& whiteBoardRect() const { return rects_[1]; }
  const std::shared_ptr<oskit::ui::UIView>& defaultView() const { return defaultView_; }
  const std::shared_ptr<oskit::ui::UIView>& contentView() const { return contentView_; }
  const std::shared_ptr<oskit::ui::UIView>& antShareBoardView() const { return antShareBoardView_; }
  // This and the next four getters lend a plain pointer that the screen goes on owning. It is null
  // until the helper has been created, so test it and do not store it.
  ConfAlertMoudle* confAlertMoudle() const { return confAlertMoudle_.get(); }
  ConfMenuContext* confMenuContext() const { return confMenuContext_.get(); }
  KVideoManager* videoManager() const { return videoManager_.get(); }
  DocBrowseView* docBrowseView() const { return docBrowseView_.get(); }
  AnnotateBarMgr* annotateBarMgr() const { return annotateBarMgr_.get(); }
  const std::shared_ptr<oskit::ui::UITapGestureRecognizer>& doubleTapGesture() const { return doubleTapGesture_; }
  double deviceHeight() const { return deviceHeight_; }
  double deviceWidth() const { return deviceWidth_; }

 private:
  // What creation does once the screen is owned (the kits hold it weakly).
  void p_init();
  void p_joinConf();
  // 0 when the kit took the request, else the result code of its refusal.
  static int64_t p_kitRefusal(int64_t aKitResult);
  void p_dismissModalViewControllerWithReason(int64_t aReason);
  void p_showDocBrowseView();
  void p_updateInterfaceWithReachability(oskit::Reachability& aReachability);
  void p_setOption(const oskit::Notification& aNotification);
  void p_showAntToolBar();
  void p_showToast(const std::string& aText, oskit::ui::UIView& aParent);
  void p_buildDefaultView();
  void p_detachFromKits();
  TBRevealViewController* p_revealController() const;
  // The panels inside the container's navigation stacks; null without a container.
  VideoSubscribeViewController* p_videoSubscribePanel() const;
  ConfSetMainViewController* p_settingsPanel() const;
  // Gives the shared_ptr to the base type that the alert helper's methods take as their parent. It
  // needs an existing owner, so it is no use in the constructor or the destructor.
  std::shared_ptr<oskit::ui::UIViewController> p_sharedSelf();

  // Not owned, and null again after forgetDelegate, so test it before each use.
  DEVoviVIRERDelegate* confUISDKDelegate_ = nullptr;
  std::string jsonCMD_;
  // Declared ahead of the other helpers and therefore destroyed after them. When its last owner
  // lets go, its destructor takes down the toast, the roll-call prompt and the network tip, and
  // its weakly bound alert buttons stop answering.
  std::shared_ptr<ConfAlertMoudle> confAlertMoudle_;
  // Held by value, so this header needs the full type and splitContext() can never be null.
  ConfSplitScreenContext splitContext_;
  std::shared_ptr<ConfMenuContext> confMenuContext_;
  std::shared_ptr<KVideoManager> videoManager_;
  std::shared_ptr<ConfShareContext> confShareContext_;
  std::shared_ptr<AnnotateBarMgr> annotateBarMgr_;
  std::shared_ptr<DocBrowseView> docBrowseView_;
  std::shared_ptr<oskit::ui::UIView> antShareBoardView_;
  std::shared_ptr<oskit::ui::UIView> defaultView_;
  std::shared_ptr<oskit::ui::UIView> contentView_;
  std::shared_ptr<oskit::ui::UITapGestureRecognizer> doubleTapGesture_;
  // The internet monitor: reports count once it is started (after the first join).
  oskit::Reachability* internetReachability_ = nullptr;
  bool reachabilityStarted_ = false;
  // Stays at -1 until a first status is stored.
  int internetStatus_ = -1;
  // Kept so that each observer can be taken off the notification centre again; a handler that
  // captures the screen must not outlive it.
  oskit::NotificationCenter::ObserverId reachabilityObserver_{};
  oskit::NotificationCenter::ObserverId optionObserver_{};
  double deviceHeight_ = 0;
  double deviceWidth_ = 0;
  double barHeight_ = kBarHeight;
  // Zero rectangles until a layout has been worked out, so a reader that comes early gets an empty
  // area.
  oskit::ui::CGRect rects_[2]{};
  int screenSplitCount_ = 0;
  bool recoverSplit_ = false;
  bool isFullScreen_ = false;
  // Starts true while bFisrtJoinSuccess_ starts false, so the pair begins as "first join, not yet
  // succeeded".
  bool bFisrtJoin_ = true;
  bool bFisrtJoinSuccess_ = false;
  bool bInitExitConf_ = false;
  bool bCloseConf_ = false;
};
