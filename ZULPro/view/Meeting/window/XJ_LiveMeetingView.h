#pragma once
// What the meeting window's join and host views share: the video area, the annotation area with
// its bar, the document browser opened from the bar, the presenter's module changes, the alert
// module with its toast view, the strip captions and the steps that detach the view from every
// kit when it leaves. The views drive the SDK's kits directly, reached through the facade each
// time. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSYNCDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseCellDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseDocInfoDelegate.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoManagerDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotationBarDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudleDelegate.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {
class UIButton;
class UILabel;
}  // namespace oskit::ui
class TBUIConfModuleKit;
class XJ_AnnotateBarMgr;
class XJ_AntContainer;
class XJ_ConfAlertMoudle;
class XJ_KVideoManager;

class XJ_LiveMeetingView : public oskit::ui::UIView,
                           public TBUIConfDelegate,
                           public TBUIConfSYNCDelegate,
                           public TBUIAudioDelegate,
                           public TBUIDocBrowseDocInfoDelegate,
                           public TBUIDocBrowseDelegate,
                           public TBUIDocBrowseCellDelegate,
                           public XJ_ConfAlertMoudleDelegate,
                           public XJ_KVideoManagerDelegate,
                           public XJ_AnnotationBarDelegate {
    OSKIT_CLASS(XJ_LiveMeetingView, oskit::ui::UIView)

public:
    // Tag of the annotation bar's more item, which opens the document browser.
    static constexpr long kMoreItemTag = 6;
    // The application's own exit, reported when the kit confirms the user's leave (1:17).
    static constexpr int64_t kOwnExitCode = (int64_t{1} << 32) | 17;
    // The kit's answer to a join or create without camera or microphone permission.
    static constexpr int64_t kNoMediaPermission = 4;

    ~XJ_LiveMeetingView() override;

    bool isJoinConf() const { return _bJoinConf; }
    bool isAntViewAdded() const { return _bAntViewAdd; }
    const std::shared_ptr<XJ_KVideoManager>& videoManager() const { return _videoManager; }
    const std::shared_ptr<XJ_ConfAlertMoudle>& alertModule() const { return _alertModule; }
    const std::shared_ptr<XJ_AnnotateBarMgr>& annotateBarMgr() const { return _annotateBarMgr; }
    const std::shared_ptr<XJ_AntContainer>& antParentView() const { return _antParentView; }
    const std::shared_ptr<oskit::ui::UIView>& docBrowseView() const { return _docBrowseView; }

    // The exit button: leaves the live and tells the window.
    virtual void exitMeeting() = 0;
    void goToDoc(oskit::ui::UIButton& button);
    void delDoc(oskit::ui::UIButton& button);
    void closeDoc(oskit::ui::UIButton& button);
    // Prepared controls (not placed in the strips).
    virtual void windowOprate(oskit::ui::UIButton& button) = 0;
    virtual void closeLocalVideoClicked(oskit::ui::UIButton& button) = 0;
    void audioChanged(oskit::ui::UIButton& button);
    void transformCameraSwitch(oskit::ui::UIButton& button);

    // TBUIConfSYNCDelegate
    bool TbConfNotification_showModule_hasSynchr_closeAllDocs(int64_t aModuleType, bool aSynchr,
                                                               bool aNoDocLeft) override;
    // TBUIDocBrowse*Delegate
    void TBUIDocBrowseDocInfo(const std::string& title) override;
    void TBUIDocBrowseDelegate_DelDocsEnable(bool enable) override;
    void TBUIDocBrowseDelegate_DocOrPage(uint64_t which) override;
    void TBUIDocBrowseDelegate_closeDocByReason(uint64_t reason) override;
    void TBUIDocBrowseCellDelegate_setCellStyle(BrowseCollectionViewCell& cell) override;
    // XJ_ConfAlertMoudleDelegate
    void ConfAlertMoudleSink_RejoinConf() override;
    void ConfAlertMoudleSink_WebRejoinConf() override;
    void ConfAlertMoudleSink_LeaveConf() override;
    void ConfAlertMoudleSink_ExitConf() override {}
    void ConfAlertMoudleSink_CloseConf() override {}
    void ConfAlertMoudleSink_DismissModalViewController(int64_t reason) override;
    void ConfAlertMoudleSink_CallRoll() override {}
    void ConfAlertMoudleSink_CancelCallRoll() override {}
    // XJ_KVideoManagerDelegate
    void KVideoManager_LocalVideoMute(bool mute) override {}
    void KVideoManager_ShowTip(uint64_t kind) override;
    // XJ_AnnotationBarDelegate
    void annotionBarButton(oskit::ui::UIButton& button) override;

protected:
    explicit XJ_LiveMeetingView(const std::string& jsonCmd);

    // Creation steps shared by both views: alert module, kit initialised with the command.
    void startWithCommand();
    // The conference kit with this view as its meeting, sync and audio delegate; none without a kit.
    // Refused with a toast while the view is already in the live.
    TBUIConfModuleKit* takeKitForTheLive();
    // The toast of a refused join or create; false for results the kit does not refuse with.
    bool showRefusalToast(int64_t result);
    void showToast(const std::string& text);
    // Builds the video area; the host's shows the own video.
    void videoModuleKitManeger(bool isCreator);
    void p_addAntView();
    void p_removeAntView();
    void p_cleanVideoManage();
    // Detaches the view from every kit, leaves the live and uninitialises the kit, once.
    void p_exitConf();
    // The same, after a report of the kit: the kit releases the meeting only when its report
    // returns, so the view leaves on the next turn of the main loop.
    void p_exitConfAfterKitReport();
    // A one-button alert on the live window whose button exits: the live cannot go on.
    void showExitAlert(const std::string& message);
    void bindAction(oskit::ui::UIButton& button, void (XJ_LiveMeetingView::*action)(oskit::ui::UIButton&));
    // A 50-point button of the menu strip with its caption below it; the caption is returned.
    std::shared_ptr<oskit::ui::UILabel> addStripButton(const std::string& picture, double centerX,
                                                       const std::string& caption,
                                                       void (XJ_LiveMeetingView::*action)(oskit::ui::UIButton&));
    void exitMeetingPressed(oskit::ui::UIButton&) { exitMeeting(); }
    void reducePressed(oskit::ui::UIButton& button) { windowOprate(button); }
    // Turns the own camera off or back on while in the live; the button and its caption show the
    // camera's new state in the view's own pictures and words.
    struct CameraLook {
        const char* pictureWhenOn;
        const char* pictureWhenOff;
        const char* captionWhenOn;
        const char* captionWhenOff;
    };
    void toggleLocalCamera(oskit::ui::UIButton& button, const CameraLook& look);
    // The reduce button at the navigation strip's left: the live shrinks to its thumbnail.
    void addReduceButton();
    // Removing the annotation area also takes the bar out of it (the join view) or not (the host view).
    virtual bool removesAntToolbarWithArea() const = 0;

    std::string _jsonCMD;
    std::shared_ptr<oskit::ui::UIView> _antShareBoardView;
    bool _bJoinConf = false;
    std::shared_ptr<XJ_KVideoManager> _videoManager;
    bool _bAntViewAdd = false;
    std::shared_ptr<XJ_ConfAlertMoudle> _alertModule;
    std::shared_ptr<XJ_AnnotateBarMgr> _annotateBarMgr;
    std::shared_ptr<XJ_AntContainer> _antParentView;
    std::shared_ptr<oskit::ui::UIView> _docBrowseView;
    std::shared_ptr<oskit::ui::UIView> _navgationBarView;
    std::shared_ptr<oskit::ui::UILabel> _docTitle;
    std::shared_ptr<oskit::ui::UIButton> _docButton;
    std::shared_ptr<oskit::ui::UIButton> _delButton;
    std::shared_ptr<oskit::ui::UIButton> _colseDocButton;
    bool _isDeleted = false;
    std::shared_ptr<oskit::ui::UILabel> closeAudioLabel;
    std::shared_ptr<oskit::ui::UILabel> closeLocalLabel;

private:
    void openDocBrowser();
    void removeDocBrowser();

    bool left_ = false;
};
