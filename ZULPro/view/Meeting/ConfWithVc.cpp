/*
 * Carries out meeting and live requests in two steps: it first readies the shared UI kit for the
 * request's site, then builds the command and passes it on. Meetings go to the kit together with
 * the caller's view controller, while live broadcasts get a view of their own inside the meeting
 * window. The kit is one shared object, but the flag and site name kept here record only what this
 * object asked of it. Switching sites therefore means destroying the module before creating the
 * next.
 */
#include "ZULPro/view/Meeting/ConfWithVc.h"

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "ZULPro/view/Meeting/ConfCommands.h"
#include "ZULPro/view/Meeting/window/XJ_CreateMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/ui/UIViewController.h"

namespace {

// Holds the registered instance weakly, so registering does not keep it alive. Lookups give null
// before registration and after the owner has released it.
std::weak_ptr<ConfWithVc>& applicationConfWithVc()
{
    static std::weak_ptr<ConfWithVc> instance;
    return instance;
}

}  // namespace

std::shared_ptr<ConfWithVc> ConfWithVc::applicationInstance() { return applicationConfWithVc().lock(); }

void ConfWithVc::setApplicationInstance(std::weak_ptr<ConfWithVc> instance)
{
    applicationConfWithVc() = std::move(instance);
}

int ConfWithVc::creatModule(const std::string& siteName)
{
    // Refuses even when the new site differs from the current one, which is why prepareSite
    // destroys the old module before calling this.
    if (bCreateModule_) return -1;
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    // The kit is initialised with the site's key before the module is created for the same site.
    kit.initTBUISDK(ConfCommands::moduleInit(siteName));
    siteName_ = siteName;
    bCreateModule_ = true;
    return static_cast<int>(kit.createModule(ConfCommands::moduleCreate(siteName)));
}

int ConfWithVc::destroyModule()
{
    if (!bCreateModule_) return -1;
    // Only the flag is cleared. The old site name stays behind, so it means something only while
    // the flag is set.
    bCreateModule_ = false;
    return static_cast<int>(DEVoviVIRER::shareInstance().destroyModule());
}

void ConfWithVc::prepareSite(const std::string& siteName)
{
    // Requests for "a", "a" and "b" in turn create the module for "a", do nothing, then destroy it
    // and create one for "b". The kit's answers are not passed on to the request.
    if (bCreateModule_ && siteName_ == siteName) return;
    if (bCreateModule_) destroyModule();
    creatModule(siteName);
}

void ConfWithVc::joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_MeetingTopic_WithPortrait_VC(
    const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
    const std::optional<std::string>& meetingID, const std::optional<std::string>& meetingPwd,
    const std::optional<std::string>& meetingTopic, const std::optional<std::string>&,
    const std::shared_ptr<oskit::ui::UIViewController>& vc)
{
    // The portrait argument is not part of the command. The kit receives a plain pointer to the
    // view controller, which the caller's shared pointer keeps alive for the length of this call.
    prepareSite(siteName);
    DEVoviVIRER::shareInstance().joinConfWithVC_WithCmd(
        vc.get(), ConfCommands::meetingJoin(displayName, userName, meetingID, meetingPwd, meetingTopic));
}

void ConfWithVc::
    createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_MeetingStartTime_WithAutoAdjustVideoBitrate_VC(
        const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
        const std::optional<std::string>&, const std::optional<std::string>& meetingTopic,
        const std::optional<std::string>& meetingPwd, std::int64_t meetingStartTime, bool autoAdjustVideoBitrate,
        const std::shared_ptr<oskit::ui::UIViewController>& vc)
{
    // Unlike a join, this command carries the start time and the bitrate choice, and no meeting
    // id.
    prepareSite(siteName);
    DEVoviVIRER::shareInstance().createConfWithVC_WithCmd(
        vc.get(), ConfCommands::meetingCreate(displayName, userName, meetingTopic, meetingPwd, meetingStartTime,
                                              autoAdjustVideoBitrate));
}

void ConfWithVc::joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_VC(
    const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
    const std::optional<std::string>& meetingID, const std::optional<std::string>& meetingPwd,
    const std::shared_ptr<oskit::ui::UIViewController>&)
{
    prepareSite(siteName);
    const std::string command = ConfCommands::liveJoin(siteName, displayName, userName, meetingID, meetingPwd);
    // The window takes one meeting at a time, so a join during a running one ends here and leaves
    // it as it is. The site has already been readied by then.
    if (XJ_MeetingWindow::isMeeting()) return;
    auto view = XJ_JoinMeetingView::initWithJsonCmd(command);
    // The record comes from setModel, which has to be called before joining; otherwise the view is
    // given null. It is set before the window receives the view.
    view->setModel(model_);
    XJ_MeetingWindow::shareInstance()->initWithJsonCmd_view(command, view);
}

void ConfWithVc::
    createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_WithAutoAdjustVideoBitrate_VC_andSelectUsers_andSubject(
        const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
        const std::optional<std::string>& hostPwd, const std::optional<std::string>& meetingTopic,
        const std::optional<std::string>& meetingPwd, bool autoAdjustVideoBitrate,
        const std::shared_ptr<oskit::ui::UIViewController>&, const Users& users, const std::string& subject)
{
    prepareSite(siteName);
    const std::string command = ConfCommands::liveCreate(siteName, displayName, userName, meetingTopic, meetingPwd,
                                                         hostPwd, autoAdjustVideoBitrate);
    if (XJ_MeetingWindow::isMeeting()) return;
    // The invited users and the subject are not in the JSON command. They reach the view only
    // through these arguments, and the window gets the command and the view.
    auto view = XJ_CreateMeetingView::initWithJsonCmd_andUsers_andSubject(command, users, subject);
    XJ_MeetingWindow::shareInstance()->initWithJsonCmd_view(command, view);
}
