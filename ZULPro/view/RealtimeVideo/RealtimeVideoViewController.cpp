#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"

#include <json/json.h>

#include <random>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/RealtimeVideo/AudioRealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/IM_KVideoManager.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITipsView.h"

using namespace oskit::ui;
using oskit::L;

namespace {

constexpr int64_t kOwnExit = (int64_t{1} << 32) | 17;          // the kit's answer to our own leaveConf
constexpr int64_t kConferenceEnded = (int64_t{2} << 32) | 50303;  // the site: the conference is over
constexpr int64_t kCommandDelayMs = 20;
constexpr double kCancelWaitSeconds = 3;
// A call nobody answers ends by itself after a minute: the caller's chat says "No answer", and the
// end command stops the callee's ringing.
constexpr int64_t kRingTimeoutMs = 60'000;
// A call still ringing here well after the caller's minute has lost its caller (signed out, gone
// offline, its app ended): the screen stops ringing by itself, as if the call had been cancelled.
constexpr int64_t kRingInTimeoutMs = 70'000;
constexpr const char* kOpenSettingsURL = "app-settings:";

TBUIConfModuleKit* confKit()
{
    return ZAVudeRiv::shareInstance().confUIModuleKit();
}

TBUIVideoModuleKit* videoKit()
{
    return ZAVudeRiv::shareInstance().videoUIModuleKit();
}

TBAudioModuleKit* audioKit()
{
    return ZAVudeRiv::shareInstance().audioModuleKit();
}

double nowSeconds()
{
    return static_cast<double>(oskit::Clock::current()->wallMicros()) / 1e6;
}

void setRootInCall(bool inCall)
{
    if (auto root = AppRootBoard::shared()) root->setIsMultiMediaChat(inCall);
}

void setRootCallGuid(std::string guid)
{
    if (auto root = AppRootBoard::shared()) root->setChatCmdGuig(std::move(guid));
}

std::string text(const std::optional<std::string>& value)
{
    return value.value_or("");
}

std::string loginText(const std::optional<std::string>& (XJLoginInfo::*field)() const)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    return info ? text(((*info).*field)()) : "";
}

// Six digits, leading zeros kept.
std::string randomMeetingPassword()
{
    static std::mt19937 generator{std::random_device{}()};
    char digits[8];
    std::snprintf(digits, sizeof digits, "%.6u", static_cast<unsigned>(generator() % 1000000));
    return digits;
}

bool isEndCommand(const std::string& name)
{
    return name == "VideoEnd" || name == "AudioEnd";
}

}  // namespace

RealtimeVideoViewController::RealtimeVideoViewController(int mode, std::shared_ptr<XJUser> user, bool isCreate)
    : mode_(mode), chatUser_(std::move(user)), isCreate_(isCreate)
{
}

RealtimeVideoViewController::~RealtimeVideoViewController()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    stopRing();
    for (auto& call : pending_) call.cancel();
    // A screen torn down mid-call leaves no kit calling into it.
    if (bJoinConf_ || kitsLeavePending_) {
        p_leaveKits();
    } else {
        // A refused or unanswered create or join still names this screen: no kit calls it once gone.
        releaseKitDelegates({});
    }
}

std::shared_ptr<RealtimeVideoViewController> RealtimeVideoViewController::initWithMode_andUser_isCreate(
    int mode, std::shared_ptr<XJUser> user, bool isCreate)
{
    return std::make_shared<RealtimeVideoViewController>(mode, std::move(user), isCreate);
}

// ---- Start and views ----

void RealtimeVideoViewController::viewDidLoad()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0x2B2B2B));
    auto background = std::make_shared<UIImageView>(UIImage::imageNamed("realtimevideo_bg"));
    background->setFrame(view()->bounds());
    background->setContentMode(UIViewContentMode::scaleAspectFill);
    background->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view()->addSubview(background);
    createView();
    createMeeting();
    setRootInCall(true);
    registNotification();
}

void RealtimeVideoViewController::createView()
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    const double height = view()->bounds().size.height;
    const int64_t state = isCreate_ ? RealtimeToolBarCell::kStateCalling : RealtimeToolBarCell::kStateRinging;
    if (mode_ == MODE_VIDEO) {
        toolBar_ = RealtimeToolBar_iPhone::create({0, height - RealtimeToolBar_iPhone::kHeight, width,
                                                   RealtimeToolBar_iPhone::kHeight});
        toolBar_->setState(state);
        view()->addSubview(toolBar_);
    } else {
        audioToolBar_ = AudioRealtimeToolBar_iPhone::create({0, height - AudioRealtimeToolBar_iPhone::kHeight, width,
                                                             AudioRealtimeToolBar_iPhone::kHeight});
        audioToolBar_->setState(state);
        view()->addSubview(audioToolBar_);
    }
    handleToolBarSignals();
    createAvatar(width);

    const std::string peerName = chatUser_ ? text(chatUser_->name()) : "";
    nameLabel_ = std::make_shared<UILabel>(CGRect{0, 265, width, 40});
    nameLabel_->setText(peerName);
    nameLabel_->setTextColor(UIColor::whiteColor());
    nameLabel_->setTextAlignment(NSTextAlignment::center);
    nameLabel_->setExpectsTruncation(true);
    view()->addSubview(nameLabel_);

    statusTitleLabel_ = std::make_shared<UILabel>(CGRect{0, 305, width, 30});
    statusTitleLabel_->setText(L("Calling..."));
    statusTitleLabel_->setTextColor(UIColor::whiteColor());
    statusTitleLabel_->setTextAlignment(NSTextAlignment::center);
    statusTitleLabel_->setFont(UIFont::systemFontOfSize(13));
    statusTitleLabel_->setExpectsTruncation(true);
    if (!isCreate_) {
        statusTitleLabel_->setText(peerName + ":" +
                                   L(mode_ == MODE_VIDEO ? "invite you to video chat" : "invite you to audio chat"));
    }
    view()->addSubview(statusTitleLabel_);
}

void RealtimeVideoViewController::createAvatar(double width)
{
    const auto initials = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        ZODUtility::initialsOfName(chatUser_ ? chatUser_->name() : std::nullopt),
        ZODUtility::getButtonBackgroundColor_withUserId(chatUser_ ? chatUser_->ID() : std::nullopt),
        UIColor::whiteColor(), UIFont::systemFontOfSize(18), 100);
    avatarImageView_ = std::make_shared<UIImageView>(CGRect{(width - 100) / 2, 135, 100, 100});
    avatarImageView_->setContentMode(UIViewContentMode::scaleAspectFill);
    avatarImageView_->layer().cornerRadius = 50;
    avatarImageView_->layer().borderWidth = 2;
    avatarImageView_->layer().borderColor = UIColor::whiteColor();
    const auto url = chatUser_ ? UIImageViewXJIM::pictureURL(chatUser_->pic()) : std::nullopt;
    if (url) {
        UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(*url, avatarImageView_, initials);
        avatarImageView_->setClipsToBounds(true);
    } else {
        avatarImageView_->setImage(initials);
    }
    view()->addSubview(avatarImageView_);
}

void RealtimeVideoViewController::handleToolBarSignals()
{
    const std::string owner = mode_ == MODE_VIDEO ? RealtimeToolBar_iPhone::staticClassName()
                                                  : AudioRealtimeToolBar_iPhone::staticClassName();
    const auto button = [](UISignal& signal) { return dynamic_cast<UIButton*>(signal.source()); };
    handleUISignal(owner, "cancel", [this](UISignal&) { endByUser(); });
    handleUISignal(owner, "answer", [this, button](UISignal& signal) {
        if (auto* source = button(signal)) source->setEnabled(false);
        acceptTalk();
    });
    handleUISignal(owner, "reject", [this](UISignal&) { refuseTalk(); });
    handleUISignal(owner, "microphone", [this, button](UISignal& signal) {
        if (auto* source = button(signal)) toggleMicrophone(*source);
    });
    if (mode_ == MODE_VIDEO) {
        handleUISignal(owner, "video", [this, button](UISignal& signal) {
            if (auto* source = button(signal)) toggleCamera(*source);
        });
        handleUISignal(owner, "switchcamera", [this](UISignal&) { switchCamera(); });
    } else {
        handleUISignal(owner, "spreaker", [this, button](UISignal& signal) {
            if (auto* source = button(signal)) toggleSpeaker(*source);
        });
    }
}

void RealtimeVideoViewController::registNotification()
{
    auto& center = oskit::NotificationCenter::defaultCenter();
    const auto command = [](const oskit::Notification& notification) {
        const auto* cmd = std::any_cast<std::shared_ptr<XJAVCmd>>(&notification.object);
        return cmd ? *cmd : nullptr;
    };
    center.addObserver(this, XJActions::ACTION_NTE_AV_SENDREQUEST_DONE(), nullptr,
                       [this, command](const oskit::Notification& notification) {
                           onRecivedAVRequestCmd(command(notification));
                       });
    center.addObserver(this, XJActions::ACTION_NTE_AV_SENDRETURN_DONE(), nullptr,
                       [this, command](const oskit::Notification& notification) {
                           onRecivedAVReturnCmd(command(notification));
                       });
}

void RealtimeVideoViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    // However the screen goes, its ring goes with it.
    stopRing();
    setRootInCall(false);
    setRootCallGuid("");
}

// ---- The conference ----

void RealtimeVideoViewController::createMeeting()
{
    initTimeInterval_ = nowSeconds();
    if (!isCreate_) {
        startRing();
        pending_.push_back(oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kRingInTimeoutMs, [this] {
            if (bJoinConf_ || closing_) return;
            // No end command came: the record the caller's cancel would have made is made here.
            writeRecord(L("Be canceled"), Record::incoming);
            endAsCancelled();
        }));
        return;
    }
    const std::string userName = loginText(&XJLoginInfo::userName);
    Json::Value create;
    create["sitename"] = loginText(&XJLoginInfo::video_tq_key);
    create["displayname"] = userName;
    create["username"] = userName + "@" + loginText(&XJLoginInfo::SSID);
    create["meetingTopic"] = userName + " meeting";
    create["meetingPassword"] = randomMeetingPassword();
    create["showDisplayname"] = false;
    create["autoAdjustVideoBitrate"] = false;
    create["module"] = mode_ == MODE_VIDEO ? 3 : 1;
    jsonCMD_ = oskit::JsonText::write(create);

    auto* kit = confKit();
    if (!kit) {
        showRefusal(1);
        return;
    }
    kit->initModule(kitModuleCommand());
    takeKitDelegates(*kit);
    const int64_t result = kit->createConf(jsonCMD_);
    if (result == 0) return;
    showRefusal(result);
    if (result == 4) return;
    releaseKitDelegates(foundKitDelegates_);
    goBackAfter(0.5);
}

void RealtimeVideoViewController::takeKitDelegates(TBUIConfModuleKit& kit)
{
    auto* audio = audioKit();
    foundKitDelegates_ = {kit.confUIDelegate(), kit.confUISYNCDelegate(), audio ? audio->audioUIDelgate() : nullptr};
    kit.setConfUIDelegate(this);
    kit.setConfUISYNCDelegate(this);
    if (audio) audio->setAudioUIDelgate(this);
}

void RealtimeVideoViewController::releaseKitDelegates(const KitDelegates& next)
{
    if (auto* kit = confKit()) {
        if (kit->confUIDelegate() == this) kit->setConfUIDelegate(next.conf);
        if (kit->confUISYNCDelegate() == this) kit->setConfUISYNCDelegate(next.sync);
    }
    auto* audio = audioKit();
    if (audio && audio->audioUIDelgate() == this) audio->setAudioUIDelgate(next.audio);
}

std::string RealtimeVideoViewController::kitModuleCommand() const
{
    // The peer's arrival and departure come from the video kit, so it is made for audio calls too;
    // the conference itself carries only what the call's "module" asks.
    Json::Value module;
    module["sitename"] = loginText(&XJLoginInfo::video_tq_key);
    module["module"] = 3;
    return oskit::JsonText::write(module);
}

std::string RealtimeVideoViewController::calleeJoinCommand(const std::string& meetingId,
                                                           const std::string& password) const
{
    const std::string userName = loginText(&XJLoginInfo::userName);
    Json::Value join;
    join["displayname"] = userName;
    join["username"] = userName + "@" + loginText(&XJLoginInfo::SSID);
    join["meetingId"] = meetingId;
    join["meetingPassword"] = password;
    join["showDisplayname"] = false;
    join["module"] = mode_ == MODE_VIDEO ? 3 : 1;
    return oskit::JsonText::write(join);
}

bool RealtimeVideoViewController::TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(
    int64_t code, const std::string&, const std::string& joinCmd)
{
    if (closing_) {
        // Cancelled while the conference was being made: it is not joined.
        leaveMeetingAfterCallback();
        return true;
    }
    if (code != 0) {
        showLoadingTip("Meeting system error");
        writeRecord(L("Meeting system error"), Record::outgoing);
        leaveMeetingAfterCallback();
        goBackAfter(0);
        return true;
    }
    const auto created = oskit::JsonText::parse(joinCmd).value_or(Json::Value());
    auto join = oskit::JsonText::parse(jsonCMD_).value_or(Json::Value(Json::objectValue));
    join["meetingId"] = created["meetingId"];
    auto* kit = confKit();
    const int64_t result = kit ? kit->joinConf(oskit::JsonText::write(join)) : 1;
    if (result != 0) {
        showRefusal(result);
        return false;
    }
    bJoinConf_ = true;
    meetBody_ = created["meetingId"].asString() + ";" + created["meetingPassword"].asString();
    buildVideoArea();
    return true;
}

void RealtimeVideoViewController::buildVideoArea()
{
    videoManager_ = std::make_shared<IM_KVideoManager>(CGRect{0, 0, view()->bounds().size.width,
                                                              view()->bounds().size.height});
    if (auto* kit = confKit()) kit->setConfRoleDelegate(videoManager_.get());
    videoManager_->setVideoManagerdelegate(this);
    auto* video = videoKit();
    if (video) video->setTbUIVideoDelegate(videoManager_.get());
    if (mode_ == MODE_VIDEO) {
        view()->insertSubview_belowSubview(videoManager_->videoContainer(), toolBar_.get());
        Json::Value config;
        config["supportMuiltVideos"] = true;
        config["showDisplayname"] = true;
        if (video) video->setVideoModuleConfig(oskit::JsonText::write(config));
        videoManager_->setVideoResolution(2);
        if (video) {
            video->setVideoSrcConfig(2);
            video->setVideoCaputreConfig_BitrateType(2, 5);
        }
    }
    bJoinConf_ = true;
}

bool RealtimeVideoViewController::TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(
    int64_t code, const std::string&, bool)
{
    if (closing_) {
        leaveMeetingAfterCallback();
        return true;
    }
    if (code == 0) {
        if (!isCreate_ || avCmd_) return true;
        const std::string subject = loginText(&XJLoginInfo::userName) + ":" +
                                    L(mode_ == MODE_VIDEO ? "invite you to video chat" : "invite you to audio chat");
        avCmd_ = XJIM::getInstance().startAVChat_andSubject_andType_andBody(chatUser_, subject,
                                                                            static_cast<uint64_t>(mode_), meetBody_);
        if (avCmd_) setRootCallGuid(text(avCmd_->cmdGuid()));
        pending_.push_back(oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kRingTimeoutMs, [this] {
            if (!bOtherJoinConf_ && !closing_) cancelMeeting(false);
        }));
        return true;
    }
    std::string record;
    if (isCreate_) {
        XJIM::getInstance().stopAVChat_withCmdGuid_andSubject_andType_andBody(
            chatUser_, avCmd_ ? avCmd_->cmdGuid() : std::nullopt, L("Meeting system error"),
            static_cast<uint64_t>(mode_), avCmd_ ? avCmd_->body() : std::nullopt);
        record = "Call failed";
    } else if (code == kConferenceEnded) {
        showLoadingTip("The meeting has been closed");
        record = "Be cancelled";
    } else {
        if (avCmd_) {
            avCmd_->setReceivedID(chatUser_ ? chatUser_->ID() : std::nullopt);
            XJIM::getInstance().rejectAVChat_andSubject_andReason_andType_isBusy(
                avCmd_, L("Meeting system error"), L("Meeting system error"), static_cast<uint64_t>(mode_), false);
        }
        record = "Meeting system error";
    }
    writeRecord(L(record), Record::outgoing);
    leaveMeetingAfterCallback();
    goBackAfter(2);
    return true;
}

bool RealtimeVideoViewController::TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t code,
                                                                                                     const std::string&,
                                                                                                     bool)
{
    if (code == kOwnExit) return true;
    // The conference dropped this side (a lost network, a server that ended it): the call is over
    // for both sides, so the peer hears it and each side keeps its record.
    const bool wasInCall = bJoinConf_;
    leaveMeetingAfterCallback();
    if (!wasInCall || closing_) return true;
    if (avCmd_) {
        XJIM::getInstance().stopAVChat_withCmdGuid_andSubject_andType_andBody(
            chatUser_, avCmd_->cmdGuid(), L("Be hung up"), static_cast<uint64_t>(mode_), avCmd_->body());
    }
    showFailureTip("Your network is poor, please ensure adequate network bandwidth");
    writeRecord(bOtherJoinConf_ ? talkTimeText() : L("Call failed"), isCreate_ ? Record::outgoing : Record::incoming);
    goBackAfter(2);
    return true;
}

// ---- Answering, refusing, talking, ending ----

void RealtimeVideoViewController::acceptTalk()
{
    stopRing();
    if (!avCmd_) return;
    avCmd_->setReceivedID(chatUser_ ? chatUser_->ID() : std::nullopt);
    XJIM::getInstance().acceptAVChat_andSubject_andReason_andType(avCmd_, L("He agreed to your invitation"),
                                                                   L("He agreed to your invitation"),
                                                                   static_cast<uint64_t>(mode_));
    const std::string body = text(avCmd_->body());
    const auto split = body.find(';');
    if (split == std::string::npos || body.find(';', split + 1) != std::string::npos) return;
    jsonCMD_ = calleeJoinCommand(body.substr(0, split), body.substr(split + 1));
    auto* kit = confKit();
    if (!kit) {
        showRefusal(1);
        return;
    }
    // A call that ended here before left the kit uninitialised; one still initialised refuses this
    // and keeps its modules.
    kit->initModule(kitModuleCommand());
    takeKitDelegates(*kit);
    const int64_t result = kit->joinConf(jsonCMD_);
    if (result == 0) {
        bJoinConf_ = true;
        setRootCallGuid(text(avCmd_->cmdGuid()));
        buildVideoArea();
        return;
    }
    // The kit is not ours (a meeting under way refuses the join): whoever it served keeps hearing it.
    releaseKitDelegates(foundKitDelegates_);
    showRefusal(result);
    if (result == 4) {
        // The caller was told yes already: without camera or microphone this side cannot come,
        // so the caller hears a refusal and the call ends here.
        avCmd_->setReceivedID(chatUser_ ? chatUser_->ID() : std::nullopt);
        XJIM::getInstance().rejectAVChat_andSubject_andReason_andType_isBusy(
            avCmd_, L("Meeting system error"), L("Meeting system error"), static_cast<uint64_t>(mode_), false);
        writeRecord(L("Meeting system error"), Record::outgoing);
    }
}

void RealtimeVideoViewController::refuseTalk()
{
    if (!avCmd_ || closing_) return;
    // Refused after answering, before the caller was seen in the conference: this side leaves it.
    if (bJoinConf_) leaveMeeting();
    avCmd_->setReceivedID(chatUser_ ? chatUser_->ID() : std::nullopt);
    XJIM::getInstance().rejectAVChat_andSubject_andReason_andType_isBusy(avCmd_, L("He declined your call invitation"),
                                                                        L("He declined your call invitation"),
                                                                        static_cast<uint64_t>(mode_), false);
    writeRecord(L("Rejected"), Record::incoming);
    goBackAfter(0.5);
}

void RealtimeVideoViewController::VideoManager_UserJoined(uint16_t)
{
    if (mode_ == MODE_VIDEO) {
        avatarImageView_->removeFromSuperview();
        nameLabel_->removeFromSuperview();
        toolBar_->setState(RealtimeToolBarCell::kStateTalking);
    } else {
        audioToolBar_->setState(RealtimeToolBarCell::kStateTalking);
    }
    statusTitleLabel_->removeFromSuperview();
    bOtherJoinConf_ = true;
    stopRing();
}

void RealtimeVideoViewController::VideoManager_UserLeft(uint16_t)
{
    userLeftMeeting();
    bOtherJoinConf_ = false;
}

void RealtimeVideoViewController::userLeftMeeting()
{
    if (bJoinConf_) leaveMeetingAfterCallback();
    if (closing_) return;
    showFailureTip("Be hung up");
    writeRecord(talkTimeText(), Record::incoming);
    goBackAfter(2);
}

void RealtimeVideoViewController::endByUser()
{
    if (closing_) return;
    showLoadingTip("Cancel");
    // The talk ends at the tap, not when the delayed end runs.
    if (auto* bar = activeToolBar()) bar->stopCounting();
    const double elapsed = nowSeconds() - initTimeInterval_;
    const double delay = elapsed < kCancelWaitSeconds ? kCancelWaitSeconds - elapsed : 0.1;
    pending_.push_back(oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(
        static_cast<int64_t>(delay * 1000), [this] {
            dismissTips();
            cancelMeeting(true);
        }));
}

void RealtimeVideoViewController::cancelMeeting(bool byUser)
{
    if (closing_) return;
    if (bJoinConf_) leaveMeeting();
    XJIM::getInstance().stopAVChat_withCmdGuid_andSubject_andType_andBody(
        chatUser_, avCmd_ ? avCmd_->cmdGuid() : std::nullopt, L("Be hung up"), static_cast<uint64_t>(mode_),
        avCmd_ ? avCmd_->body() : std::nullopt);
    if (!isCreate_) {
        writeRecord(talkTimeText(), Record::incoming);
    } else if (!byUser) {
        writeRecord(L("No answer"), Record::outgoing);
    } else {
        writeRecord(bOtherJoinConf_ ? talkTimeText() : L("Cancelled"), Record::outgoing);
    }
    goBackAfter(2);
}

void RealtimeVideoViewController::leaveMeeting()
{
    bJoinConf_ = false;
    if (auto* bar = activeToolBar()) bar->stopCounting();
    p_leaveKits();
}

void RealtimeVideoViewController::leaveMeetingAfterCallback()
{
    // Called from inside a kit's callback: the kit and the video area must not be torn down under
    // the engine's own call, so they are left on the next turn of the main queue.
    bJoinConf_ = false;
    if (auto* bar = activeToolBar()) bar->stopCounting();
    if (kitsLeavePending_) return;
    kitsLeavePending_ = true;
    pending_.push_back(oskit::board::ForegroundQueue::enqueueForeground([this] { p_leaveKits(); }));
}

void RealtimeVideoViewController::p_leaveKits()
{
    kitsLeavePending_ = false;
    // Off the kits before leaving: a kit not yet fully in the conference reports the leave at once,
    // and that report must reach no screen on its way out, nor queue work on one being destroyed.
    detachFromKits();
    auto* kit = confKit();
    if (kit) kit->leaveConf(true);
    p_cleanVideoManage();
    if (kit) kit->unInitModule();
}

void RealtimeVideoViewController::detachFromKits()
{
    if (auto* kit = confKit()) {
        kit->setConfUIDelegate(nullptr);
        kit->setConfUISYNCDelegate(nullptr);
        kit->setConfRoleDelegate(nullptr);
    }
    if (auto* audio = audioKit()) audio->setAudioUIDelgate(nullptr);
    if (auto* ant = ZAVudeRiv::shareInstance().antToolbarUIModuleKit()) ant->setAntToolbarDelegate({});
    if (auto* video = videoKit()) video->setTbUIVideoDelegate(nullptr);
    if (videoManager_) videoManager_->setVideoManagerdelegate(nullptr);
}

// Once off the kits (detachFromKits): the video area leaves the screen and goes.
void RealtimeVideoViewController::p_cleanVideoManage()
{
    if (!videoManager_) return;
    videoManager_->videoContainer()->removeFromSuperview();
    videoManager_.reset();
}

// ---- Received commands ----

bool RealtimeVideoViewController::isOfThisCall(const XJAVCmd& cmd) const
{
    // Only the call's own peer can end or answer it, and only for this call.
    return avCmd_ && chatUser_ && cmd.cmdGuid() && cmd.cmdGuid() == avCmd_->cmdGuid() &&
           text(cmd.sendID()) == text(chatUser_->ID());
}

void RealtimeVideoViewController::onRecivedAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    if (!cmd || isCreate_ || !isOfThisCall(*cmd)) return;
    pending_.push_back(oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kCommandDelayMs, [this, cmd] {
        if (!isEndCommand(text(cmd->cmdName())) || bJoinConf_ || closing_) return;
        // The conversation list records a call cancelled while it rang.
        endAsCancelled();
    }));
}

void RealtimeVideoViewController::endAsCancelled()
{
    showFailureTip("He cancle the call invitation");
    goBackAfter(2);
}

void RealtimeVideoViewController::onRecivedAVReturnCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    if (!cmd || !isOfThisCall(*cmd)) return;
    pending_.push_back(oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kCommandDelayMs, [this, cmd] {
        const int64_t code = cmd->returnCode();
        if ((code != 0 && code != 2) || closing_) return;
        const std::string name = text(cmd->cmdName());
        const int64_t mode = name == "VideoReq" || name == "VideoEnd" ? MODE_VIDEO : MODE_AUDIO;
        auto answerer = std::make_shared<XJUser>();
        answerer->setSsid(cmd->ssid());
        answerer->setID(cmd->sendID());
        answerer->setName(cmd->sendName());
        if (bJoinConf_) leaveMeeting();
        showFailureTip(code == 0 ? "He declined your call invitation" : "The subscriber you dialed is busy now");
        writeRecordFor(L("Be rejected"), answerer, cmd->cmdGuid(), mode, Record::incoming);
        goBackAfter(code == 0 ? 2 : 3);
    }));
}

// ---- Video area ----

void RealtimeVideoViewController::KVideoManager_LocalVideoMute(bool muted)
{
    if (mode_ == MODE_VIDEO) {
        if (toolBar_) toolBar_->CloseCamera(muted);
    } else if (auto* video = videoKit()) {
        // An audio call sends no picture, whatever turned the camera on.
        video->setVideoInputDeviceMute(true);
    }
}

void RealtimeVideoViewController::KVideoManager_ShowTip(uint64_t kind)
{
    if (kind == 1) showFailureTip("Your network is poor, please ensure adequate network bandwidth");
    if (kind == 2) dismissTips();
}

// ---- Toolbar buttons ----

void RealtimeVideoViewController::toggleCamera(UIButton& button)
{
    auto* video = videoKit();
    if (!bJoinConf_ || !video) return;
    const bool muted = video->videoInputDeviceMute();
    video->setVideoInputDeviceMute(!muted);
    button.setSelected(!muted);
}

void RealtimeVideoViewController::toggleMicrophone(UIButton& button)
{
    auto* audio = audioKit();
    if (!bJoinConf_ || !audio) return;
    const bool muted = audio->audioInputDeviceMute();
    audio->audioInputDeviceMute(!muted);
    button.setSelected(!muted);
}

void RealtimeVideoViewController::switchCamera()
{
    if (auto* video = videoKit(); bJoinConf_ && video) video->switchCamera();
}

void RealtimeVideoViewController::toggleSpeaker(UIButton& button)
{
    const bool selected = !button.isSelected();
    button.setSelected(selected);
    oskit::device::AVAudioSession::sharedInstance().setCategory(
        selected ? oskit::device::AVAudioSession::AVAudioSessionCategoryPlayAndRecord
                 : oskit::device::AVAudioSession::AVAudioSessionCategoryPlayback);
}

// ---- Tips, alerts, records, closing ----

void RealtimeVideoViewController::showRefusal(int64_t result)
{
    switch (result) {
    case 1: showFailureTip("Join meeting interface error"); break;
    case 2: showFailureTip("Invalid parameters, such as conference number, user name, display name is empty"); break;
    case 3: showFailureTip("Join meeting state error"); break;
    case 4: showPermissionAlert(); break;
    default: break;
    }
}

void RealtimeVideoViewController::showPermissionAlert()
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("You can't make video communication"),
        L("Please allow the App to access your camera and microphone in the settings - Privacy"),
        UIAlertControllerStyle::alert);
    // Either way the call cannot go on: the screen leaves once the user has read why.
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::defaultStyle,
                                                                  [this](UIAlertAction&) { leaveAfterRefusal(); }));
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Set up"), UIAlertActionStyle::defaultStyle,
                                                                  [this](UIAlertAction&) {
                                                                      auto& app = UIApplication::sharedApplication();
                                                                      if (app.canOpenURL(kOpenSettingsURL)) {
                                                                          app.openURL(kOpenSettingsURL);
                                                                      }
                                                                      leaveAfterRefusal();
                                                                  }));
    alert->view()->setTintColor(UIColor(0, 0.667, 1.0, 1.0));
    presentViewController_animated_completion(alert, true);
}

void RealtimeVideoViewController::leaveAfterRefusal()
{
    if (bJoinConf_) {
        leaveMeeting();
    } else if (isCreate_) {
        if (auto* kit = confKit()) {
            kit->setConfUIDelegate(nullptr);
            kit->setConfUISYNCDelegate(nullptr);
            kit->unInitModule();
        }
        if (auto* audio = audioKit()) audio->setAudioUIDelgate(nullptr);
    }
    goBackAfter(0);
}

void RealtimeVideoViewController::showFailureTip(const std::string& key)
{
    UITipsView::presentInView(*view(), UITipsKind::failure, L(key));
}

void RealtimeVideoViewController::showLoadingTip(const std::string& key)
{
    UITipsView::presentInView(*view(), UITipsKind::loading, L(key));
}

void RealtimeVideoViewController::dismissTips()
{
    UITipsView::dismissInView(*view());
}

std::string RealtimeVideoViewController::talkTimeText() const
{
    return L("Call duration") + " " + ZODUtility::transformToMSWithSeconds(static_cast<int64_t>(getTalkTime()));
}

uint64_t RealtimeVideoViewController::getTalkTime() const
{
    const auto* bar = activeToolBar();
    return bar ? bar->talkSeconds() : 0;
}

RealtimeToolBarCell* RealtimeVideoViewController::activeToolBar() const
{
    if (mode_ == MODE_VIDEO) return toolBar_.get();
    return audioToolBar_.get();
}

void RealtimeVideoViewController::writeRecord(const std::string& content, Record direction)
{
    writeRecordFor(content, chatUser_, avCmd_ ? avCmd_->cmdGuid() : std::nullopt, mode_, direction);
}

void RealtimeVideoViewController::writeRecordFor(const std::string& content, const std::shared_ptr<XJUser>& user,
                                                 const std::optional<std::string>& guid, int64_t mode,
                                                 Record direction)
{
    if (recordWritten_) return;
    recordWritten_ = true;
    if (auto* bar = activeToolBar()) bar->stopCounting();
    XJIM::getInstance().insertAVMessage_withUser_andCmdGuid_andMode_isCreate(content, user, guid, mode,
                                                                            direction == Record::outgoing);
}

void RealtimeVideoViewController::goBackAfter(double seconds)
{
    closing_ = true;
    pending_.push_back(oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(static_cast<int64_t>(seconds * 1000),
                                                                                 [this] { goBack(); }));
}

void RealtimeVideoViewController::startRing()
{
    ringing_ = true;
    MultimediaManager::sharedManager()->videoCallingPlay();
}

void RealtimeVideoViewController::stopRing()
{
    // The ring tone is the app's one: only the screen that started it stops it.
    if (!ringing_) return;
    ringing_ = false;
    MultimediaManager::sharedManager()->videoCallingStop();
}

void RealtimeVideoViewController::goBack()
{
    stopRing();
    dismissTips();
    // An alert still open over the screen goes first: dismissing would otherwise take only the
    // alert away and leave the ended call's screen standing.
    if (presentedViewController()) dismissViewControllerAnimated_completion(false);
    if (presentingViewController()) dismissViewControllerAnimated_completion(true);
}
