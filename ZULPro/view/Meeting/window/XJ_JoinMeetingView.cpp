/*
 * Puts a viewer into a running live: the kit is handed the join command, and its reports then
 * decide what the viewer sees. A successful join mutes the microphone and shows the subject; a
 * failed join or a lost live raises an alert, and the view leaves one turn later. Leaving goes
 * through the base class's one-time exit, after which the hosting window is told through a weak
 * delegate.
 */
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingView.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudle.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UILabel.h"

using namespace oskit::ui;

// The steps depend on one another: startWithCommand makes the alert module that the toast view
// needs, and initialises the kit before joinMeeting uses it. A refused join still returns a view.
std::shared_ptr<XJ_JoinMeetingView> XJ_JoinMeetingView::initWithJsonCmd(const std::string& jsonCmd)
{
    auto view = UIView::create<XJ_JoinMeetingView>(jsonCmd);
    view->startWithCommand();
    view->joinMeeting();
    view->_alertModule->createToastViewWithFrame({{0, 180}, {view->bounds().size.width, 50}});
    view->addMenuView();
    return view;
}

XJ_JoinMeetingView::XJ_JoinMeetingView(const std::string& jsonCmd) : XJ_LiveMeetingView(jsonCmd) {}

void XJ_JoinMeetingView::joinMeeting()
{
    auto* kit = takeKitForTheLive();
    if (!kit) return;
    const int64_t result = kit->joinConf(_jsonCMD);
    // Results 1 to 4 are answered by showRefusalToast and build no video area.
    if (result == 0) {
        _bJoinConf = true;
        videoModuleKitManeger(false);
    } else if (!showRefusalToast(result)) {
        showToast("出现未知错误");
        videoModuleKitManeger(false);
    }
}

void XJ_JoinMeetingView::addMenuView()
{
    const double width = bounds().size.width;
    _versionLabel = UIView::create<UILabel>(CGRect{{70, 22}, {300, 44}});
    _versionLabel->setNumberOfLines(2);
    _versionLabel->setTextColor(UIColor::greenColor());
    _versionLabel->setExpectsTruncation(true);
    XJ_MeetingWindow::addNavigationItemView(_versionLabel);
    addReduceButton();
    _meetingIDLabel = UIView::create<UILabel>();
    _meetingIDLabel->setTextColor(UIColor::greenColor());
    // The centre of the fourth of four 50-point buttons with five equal gaps: at width 375 a gap
    // is 35, so x = 4 * 35 + 175 = 315.
    addStripButton("EXITImage", (width - 200) * 4 / 5 + 175, "Exit live", &XJ_JoinMeetingView::exitMeetingPressed);
}

void XJ_JoinMeetingView::exitMeeting()
{
    // The window may drop its reference to the view in joinMeetingExit; keep holds the view until
    // this method returns.
    auto keep = shared_from_this();
    p_exitConf();
    if (auto window = delegate()) window->joinMeetingExit();
}

void XJ_JoinMeetingView::windowOprate(UIButton& button)
{
    button.setEnabled(false);
    if (auto window = delegate()) window->joinMeetingViewReduce();
    button.setEnabled(true);
}

void XJ_JoinMeetingView::closeLocalVideoClicked(UIButton& button)
{
    toggleLocalCamera(button, {"rzcloseCamera", "rzopenCamera", "本地关闭", "本地开启"});
}

bool XJ_JoinMeetingView::TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t,
                                                                                              const std::string&,
                                                                                              const std::string&)
{
    return true;
}

bool XJ_JoinMeetingView::TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode,
                                                                                            const std::string&, bool)
{
    if (aCode == 0) {
        // A watcher only listens.
        if (auto* audio = ZAVudeRiv::shareInstance().audioModuleKit()) audio->audioInputDeviceMute(true);
        if (_model) _versionLabel->setText(_model->subject);
        return true;
    }
    // OK on this alert calls exitMeeting; if the deferred exit has run by then, only the window is
    // left to tell.
    showExitAlert("Live is over");
    p_exitConfAfterKitReport();
    return true;
}

bool XJ_JoinMeetingView::TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode,
                                                                                          const std::string&, bool)
{
    if (aCode == kOwnExitCode) return true;
    // The live is lost (ended, or the network went): say why, and leave without waiting for the
    // answer so that the kit is released; the alert's button closes the window.
    if (_alertModule) {
        // The window is looked up only while a meeting is on, since startWithCommand relies on
        // shareInstance to bring it into being.
        auto* window = XJ_MeetingWindow::isMeeting() ? XJ_MeetingWindow::shareInstance().get() : nullptr;
        _alertModule->showLeaveConf_WithReason(window ? window->rootViewController() : nullptr, aCode);
    }
    p_exitConfAfterKitReport();
    return true;
}

bool XJ_JoinMeetingView::TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser)
{
    // Only a toast: the view itself leaves when the kit reports the live as left.
    if (aUser && _model && aUser->name == _model->sendName) showToast(oskit::L("Live is over"));
    return true;
}
