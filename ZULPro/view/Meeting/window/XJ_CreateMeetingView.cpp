/*
 * Takes a live from the create request to the exit. createdMeeting sends _jsonCMD to the kit, and
 * the kit's created report brings the meeting id, which is added to that same command for the
 * join. Only when the join is not refused do the video and the invitation follow. _bJoinConf is
 * set as soon as the create request is accepted, and setNewBlackBoard depends on it. Exits asked
 * for by the user run through exitMeeting, while failures the kit reports go through
 * p_exitConfAfterKitReport.
 */
#include "ZULPro/view/Meeting/window/XJ_CreateMeetingView.h"

#include <json/json.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITipsView.h"

using namespace oskit::ui;

namespace {

// The device type of a live invitation sent from the phone.
constexpr uint64_t kLiveInvitationDeviceType = 3;
constexpr int64_t kWhiteboardLimitReached = 6;

}  // namespace

const std::string& XJ_CreateMeetingView::ExitVideoBroadcastLive()
{
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static const std::string name = "ExitVideoBroadcastLive";
    return name;
}

std::shared_ptr<XJ_CreateMeetingView> XJ_CreateMeetingView::initWithJsonCmd_andUsers_andSubject(
    const std::string& jsonCmd, const UserList& users, const std::string& subject)
{
    auto view = UIView::create<XJ_CreateMeetingView>(jsonCmd, users, subject);
    view->startWithCommand();
    view->createdMeeting();
    view->_alertModule->createToastViewWithFrame({{0, 180}, {view->bounds().size.width, 50}});
    // Makes the label that the created report fills with the meeting's topic.
    view->addMenuView();
    return view;
}

XJ_CreateMeetingView::XJ_CreateMeetingView(const std::string& jsonCmd, UserList users, std::string subject)
    : XJ_LiveMeetingView(jsonCmd), selectedUsers_(std::move(users)), _subject(std::move(subject))
{
}

void XJ_CreateMeetingView::createdMeeting()
{
    auto* kit = takeKitForTheLive();
    if (!kit) return;
    const int64_t result = kit->createConf(_jsonCMD);
    // Zero means the request was accepted; the outcome itself arrives later as a report.
    // showRefusalToast tells whether it had a text for the code, and the general message covers
    // the rest.
    if (result == 0) _bJoinConf = true;
    else if (!showRefusalToast(result)) showToast("出现未知错误");
}

void XJ_CreateMeetingView::addMenuView()
{
    const double width = bounds().size.width;
    _meetingIDLabel = UIView::create<UILabel>(CGRect{{70, 22}, {300, 44}});
    _meetingIDLabel->setTextColor(UIColor::greenColor());
    _meetingIDLabel->setExpectsTruncation(true);
    XJ_MeetingWindow::addNavigationItemView(_meetingIDLabel);
    addReduceButton();
    // Of the width, 250 is fixed and the rest is split into six equal parts. At a width of 400 a
    // part is 25, which puts the two buttons at 200 and 350.
    const double column = (width - 250) / 6;
    addStripButton("rzqiehuanCamera", column * 3 + 125, "Switch camera", &XJ_CreateMeetingView::transformCameraSwitch);
    addStripButton("EXITImage", column * 5 + 225, "Exit live", &XJ_CreateMeetingView::exitMeetingPressed);
}

bool XJ_CreateMeetingView::TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(
    int64_t aCode, const std::string&, const std::string& aJoinCmd)
{
    // A failed creation ends here, with no join and no invitation.
    if (aCode != 0) return true;
    const Json::Value created = oskit::JsonText::parse(aJoinCmd).value_or(Json::Value(Json::objectValue));
    _meetingIDLabel->setText(created["meetingTopic"].asString());

    Json::Value command = oskit::JsonText::parse(_jsonCMD).value_or(Json::Value(Json::objectValue));
    // Setting a member by key fails on a JSON array or number, so anything but an object is
    // replaced by an empty one.
    if (!command.isObject()) command = Json::Value(Json::objectValue);
    command["meetingId"] = created["meetingId"];
    auto* kit = ZAVudeRiv::shareInstance().confUIModuleKit();
    // A missing kit counts as result 1 and so takes the path of a refused join: a toast, no video
    // and no invitation.
    const int64_t result = kit ? kit->joinConf(oskit::JsonText::write(command)) : 1;
    if (result >= 1 && result <= 4) {
        showRefusalToast(result);
        return false;
    }
    _bJoinConf = true;
    videoModuleKitManeger(true);
    onCreateMeeting(created["meetingId"].asString() + ";" + created["meetingPassword"].asString());
    UITipsView::presentInView(*this, UITipsKind::success, oskit::L("Operation successful"));
    return true;
}

void XJ_CreateMeetingView::onCreateMeeting(const std::string& body)
{
    const std::string date = std::to_string(oskit::Clock::current()->wallMicros());
    auto cmd = XJIM::getInstance().startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
        selectedUsers_, _subject, date, kLiveInvitationDeviceType, body, "LiveMeetReq");
    // Without a command there is nothing to record. If the database does not open below, the
    // invitation has already been started and only the local record is missing.
    if (!cmd) return;
    auto login = LoginModel::sharedInstance();
    if (!login->openUserLocalDatabase()) return;
    MeetingModel record = MeetingModel::createModelByAVCmd(*cmd);
    // The sender is the logged-in user, or empty if there is no login info or name. The record is
    // marked read because it is the user's own.
    if (login->loginInfo()) record.sendName = login->loginInfo()->userName().value_or("");
    record.isRead = 1;
    record.insert();
    XJDataHelper::updateRecentByMeetCmd(*cmd);
}

bool XJ_CreateMeetingView::TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode,
                                                                                              const std::string&,
                                                                                              bool)
{
    // A failed join leaves nothing to show, so the view exits; a successful one needs no work
    // here.
    if (aCode != 0) p_exitConfAfterKitReport();
    return true;
}

bool XJ_CreateMeetingView::TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode,
                                                                                            const std::string&, bool)
{
    // The user's own exit is reported back as well, and exiting again for it would run the exit
    // twice.
    if (aCode != kOwnExitCode) p_exitConfAfterKitReport();
    return true;
}

void XJ_CreateMeetingView::exitMeeting()
{
    // The window may drop its reference to the view when told of the exit, so this one keeps the
    // object alive until the notification is posted.
    auto keep = shared_from_this();
    p_exitConf();
    if (auto window = delegate()) window->CreateMeetingViewExit();
    oskit::NotificationCenter::defaultCenter().post(ExitVideoBroadcastLive());
}

void XJ_CreateMeetingView::windowOprate(UIButton& button)
{
    // Disabled during the call so that the button takes no second tap while the window is being
    // reduced.
    button.setEnabled(false);
    if (auto window = delegate()) window->CreateMeetingViewReduce();
    button.setEnabled(true);
}

void XJ_CreateMeetingView::closeLocalVideoClicked(UIButton& button)
{
    toggleLocalCamera(button, {"rzopenCamera", "rzcloseCamera", "本地开启", "本地关闭"});
}

void XJ_CreateMeetingView::setNewBlackBoard(UIButton&)
{
    if (!_bJoinConf) return;
    // Only the live's host or presenter, as the roster has them, opens boards for everybody.
    auto* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    if (!roster || !(roster->isSelfHost() || roster->isSelfPresenter())) return;
    auto* kit = ZAVudeRiv::shareInstance().wbUIModuleKit();
    // Only the limit result gets a message; other results pass without one.
    if (kit && kit->addNewWhiteBoardPage() == kWhiteboardLimitReached)
        showToast("新建白板数已达上限，请关闭部分已打开白板后再尝试！");
}
