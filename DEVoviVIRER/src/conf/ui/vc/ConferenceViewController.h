#pragma once
// The kit's full-screen conference screen, fixed to landscape. Its first load starts the meeting
// (joins when the command names one, else creates one and joins it), then it hosts the video
// area, the whiteboard and shared content, the annotation toolbar, the document browser and
// picture sharing, forwards the meeting's results to the app's DEVoviVIRERDelegate, shows the
// conference alerts and closes itself when the meeting ends.
#include <cstdint>
#include <memory>
#include <string>

#include "DEVoviVIRER/src/conf/ui/vc/ConfSplitScreenContext.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSYNCDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfUserlistDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntDelegate.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::board {
class BoardReachability;
}
namespace oskit::ui {
class UITapGestureRecognizer;
class UIGestureRecognizer;
class UIButton;
}
class DEVoviVIRERDelegate;
class ConfAlertMoudle;
class ConfMenuContext;
class KVideoManager;
class ConfShareContext;
class AnnotateBarMgr;
class DocBrowseView;

class ConferenceViewController : public oskit::ui::UIViewController,
                                 public TBUIConfDelegate,
                                 public TBUIConfSYNCDelegate,
                                 public TBUIConfRoleDelegate,
                                 public TBUIAudioDelegate,
                                 public TBUIAntDelegate,
                                 public TBUIConfUserlistDelegate {
  OSKIT_CLASS(ConferenceViewController, oskit::ui::UIViewController)

 public:
  static constexpr double kBarHeight = 44;

  // Null without a command.
  static std::shared_ptr<ConferenceViewController> initWithJsonCmd_WithDelegate(const std::string& aJsonCmd,
                                                                                DEVoviVIRERDelegate* aDelegate);
  explicit ConferenceViewController(std::string aJsonCmd, DEVoviVIRERDelegate* aDelegate);
  ~ConferenceViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override {
    return oskit::ui::UIStatusBarStyle::lightContent;
  }

  // TBUIConfDelegate
  bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode, const std::string& aMsg,
                                                                              const std::string& aJoinCmd) override;
  bool TbConfNotification_OnMeetingInfo(const std::string& aConfInfo) override;
  bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                            bool aReJoin) override;
  bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string& aMsg,
                                                                          bool aReJoin) override;
  bool TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override;
  bool TbConfNotification_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) override;
  bool TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) override;
  // TBUIConfSYNCDelegate
  bool TbConfNotification_showModule_hasSynchr_closeAllDocs(int64_t aModuleType, bool aSynchr,
                                                             bool aNoDocLeft) override;
  // TBUIConfRoleDelegate
  bool TbConfRole_OnRecvSelf(uint16_t aUid) override;
  bool TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOldUid, uint16_t aNewUid) override;
  bool TbConfRole_OnRecvModifyHost_NewHost(uint16_t aOldUid, uint16_t aNewUid) override;
  // TBUIAudioDelegate, TBUIAntDelegate, TBUIConfUserlistDelegate
  void TBUIAudioDelegate_ShowTips(int aTip) override;
  void TBUIAntDelegate_OnAsAntASContentPartialHiding() override;
  void TBUIConfUserlistDelegate_showLocalVideo(bool aShow) override;

  // The menu bar's buttons, by tag.
  void confMenuButtonClick(oskit::ui::UIButton* aButton);

  // Layout of the content.
  void showSplitScreen(int aScreenType);
  void setCurrentView_animated(const std::shared_ptr<oskit::ui::UIView>& aView, bool aAnimated);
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
  const std::shared_ptr<oskit::ui::UIView>& defaultView() const { return defaultView_; }
  const std::shared_ptr<oskit::ui::UIView>& contentView() const { return contentView_; }
  ConfAlertMoudle* confAlertMoudle() const { return confAlertMoudle_.get(); }
  ConfMenuContext* confMenuContext() const { return confMenuContext_.get(); }
  KVideoManager* videoManager() const { return videoManager_.get(); }
  double deviceHeight() const { return deviceHeight_; }
  double deviceWidth() const { return deviceWidth_; }

 private:
  void p_joinConf();
  void p_dismissModalViewControllerWithReason(int aReason);
  void p_showDocBrowseView();
  void closeDocBrowseView();
  void p_updateInterfaceWithReachability(oskit::board::BoardReachability& aReachability);
  void p_setOption(const oskit::Notification& aNotification);
  void p_showAntToolBar();
  void p_showToast(const std::string& aText, const std::shared_ptr<oskit::ui::UIView>& aParent);
  void p_buildDefaultView();
  void p_detachFromKits();

  DEVoviVIRERDelegate* confUISDKDelegate_ = nullptr;
  std::string jsonCMD_;
  std::shared_ptr<ConfAlertMoudle> confAlertMoudle_;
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
  std::shared_ptr<oskit::board::BoardReachability> internetReachability_;
  int internetStatus_ = -1;
  double deviceHeight_ = 0;
  double deviceWidth_ = 0;
  double barHeight_ = kBarHeight;
  oskit::ui::CGRect rects_[2];
  int screenSplitCount_ = 0;
  bool recoverSplit_ = false;
  bool isFullScreen_ = false;
  bool bFisrtJoin_ = true;
  bool bFisrtJoinSuccess_ = false;
  bool bInitExitConf_ = false;
  bool bCloseConf_ = false;
};
