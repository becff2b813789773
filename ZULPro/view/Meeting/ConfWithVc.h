#pragma once
// The glue between the meeting screens and the conference: meetings go to the conference UI kit,
// which shows its own screen; live broadcasts go to the app's meeting window. Before each request
// the UI kit is readied for the request's conference site. The app keeps one for the whole run
// (the live list joins through it); the creation and details screens make one per request.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/Meeting/MeetingModel.h"

class XJUser;
namespace oskit::ui {
class UIViewController;
}

class ConfWithVc {
public:
    using Users = std::vector<std::shared_ptr<XJUser>>;

    // The instance of the whole run, registered by the application at launch.
    static std::shared_ptr<ConfWithVc> applicationInstance();
    static void setApplicationInstance(std::weak_ptr<ConfWithVc> instance);

    // -1 when this object has readied the kit already; else the kit's answer to creating the module.
    int creatModule(const std::string& siteName);
    // -1 when this object did not create the module; else the kit's answer.
    int destroyModule();

    // A meeting, joined through the UI kit over `vc`.
    void joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_MeetingTopic_WithPortrait_VC(
        const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
        const std::optional<std::string>& meetingID, const std::optional<std::string>& meetingPwd,
        const std::optional<std::string>& meetingTopic, const std::optional<std::string>& portrait,
        const std::shared_ptr<oskit::ui::UIViewController>& vc);
    // A meeting, created through the UI kit over `vc`. The create command carries no host password.
    void createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_MeetingStartTime_WithAutoAdjustVideoBitrate_VC(
        const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
        const std::optional<std::string>& hostPwd, const std::optional<std::string>& meetingTopic,
        const std::optional<std::string>& meetingPwd, std::int64_t meetingStartTime, bool autoAdjustVideoBitrate,
        const std::shared_ptr<oskit::ui::UIViewController>& vc);
    // A live broadcast, joined in the meeting window with `model` as its record.
    void joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_VC(
        const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
        const std::optional<std::string>& meetingID, const std::optional<std::string>& meetingPwd,
        const std::shared_ptr<oskit::ui::UIViewController>& vc);
    // A live broadcast, hosted in the meeting window, which invites `users`.
    void createConfWithSiteName_DisplayName_andUserName_HostPwd_MeetingTopic_MeetingPwd_WithAutoAdjustVideoBitrate_VC_andSelectUsers_andSubject(
        const std::string& siteName, const std::string& displayName, const std::optional<std::string>& userName,
        const std::optional<std::string>& hostPwd, const std::optional<std::string>& meetingTopic,
        const std::optional<std::string>& meetingPwd, bool autoAdjustVideoBitrate,
        const std::shared_ptr<oskit::ui::UIViewController>& vc, const Users& users, const std::string& subject);

    const std::shared_ptr<MeetingModel>& model() const { return model_; }
    void setModel(std::shared_ptr<MeetingModel> model) { model_ = std::move(model); }

    bool bCreateModule() const { return bCreateModule_; }
    const std::string& siteName() const { return siteName_; }

private:
    void prepareSite(const std::string& siteName);

    bool bCreateModule_ = false;
    std::string siteName_;
    std::shared_ptr<MeetingModel> model_;
};
