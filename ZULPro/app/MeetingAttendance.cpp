#include "ZULPro/app/MeetingAttendance.h"

#include <filesystem>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/ConfShareContext.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataBoardView.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/media/AudioDevice.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIView.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"

// Named after the file: the app's sources are compiled together in batches.
namespace meeting_attendance {

// The shared pictures' module of the annotation engine.
constexpr int32_t kPictureModule = 4;
// The landscape screen: a row of video panes over the shared board.
constexpr oskit::ui::CGRect kScreen{0, 0, 1024, 768};
constexpr double kPaneWidth = 320, kPaneHeight = 240;
constexpr oskit::ui::CGRect kBoard{0, kPaneHeight, 1024, 768 - kPaneHeight};

ConferenceContext* conference() {
    ConfContext* context = ZAVudeRiv::shareInstance().confUIbuiness().confContext();
    return context ? &context->confModule() : nullptr;
}

// A departure at the end, when the job stopped in the middle of a meeting.
constexpr std::chrono::seconds kLeaveBound{30};

TBUIConfModuleKit* conferenceKit() {
    return ZAVudeRiv::shareInstance().confUIModuleKit();
}

}  // namespace meeting_attendance

using meeting_attendance::conferenceKit;

// One other participant's video: the view it plays in and the last picture counted.
struct MeetingAttendance::Watched {
    uint16_t uid = 0;
    int64_t channel = 0;
    std::shared_ptr<oskit::ui::UIView> parent;
    std::shared_ptr<oskit::ui::UIImage> lastPicture;
    int pictures = 0;
};

MeetingAttendance::MeetingAttendance(std::string account, std::string displayName)
    : account_(std::move(account)), displayName_(std::move(displayName)) {}

MeetingAttendance::~MeetingAttendance() {
    // Whatever step stopped the job, the meeting is left and the kits let go before the process ends.
    if (auto* kit = conferenceKit()) {
        if (joinedCode_ == 0 && !leftCode_) leave(false, meeting_attendance::kLeaveBound);
        kit->setConfUIDelegate(nullptr);
        kit->setConfRoleDelegate(nullptr);
        if (auto* video = ZAVudeRiv::shareInstance().videoUIModuleKit()) video->setTbUIVideoDelegate(nullptr);
        kit->unInitModule();
    }
    if (voice_) oskit::AudioDevices::install(nullptr);
}

bool MeetingAttendance::ready() {
    const auto info = XJIM::getInstance().loginInfo();
    const std::string site = info ? info->video_tq_key().value_or("") : "";
    const std::string password = info ? info->video_tq_pwd().value_or("") : "";
    // The company's site takes its own address as its key.
    return ready(site, site, password);
}

bool MeetingAttendance::ready(const std::string& site, const std::string& siteKey, const std::string& password) {
    if (site.empty() || siteKey.empty() || password.empty()) return false;
    Json::Value credentials(Json::objectValue);
    credentials["appKey"] = siteKey;
    credentials["appPwd"] = password;
    ZAVudeRiv& sdk = ZAVudeRiv::shareInstance();
    // The app readied the kit at sign-in, before this side's voice device was installed and
    // without a host: it is readied again with both.
    if (sdk.confUIbuiness().isInitModule()) sdk.confUIbuiness().unInitModule();
    sdk.init(oskit::JsonText::write(credentials));
    Json::Value module(Json::objectValue);
    module["module"] = -1;
    module["sitename"] = site;
    module["hashost"] = true;
    return conferenceKit() && conferenceKit()->initModule(oskit::JsonText::write(module)) == TBUIConfModuleKit::kDone;
}

void MeetingAttendance::useVoice(const std::string& inputWav, const std::string& outputWav) {
    voice_ = std::make_shared<MeteredFileAudioDevice>(inputWav, outputWav);
    oskit::AudioDevices::install(voice_);
}

void MeetingAttendance::setDelegates() {
    // The kit clears its delegates when a meeting's resources go.
    conferenceKit()->setConfUIDelegate(this);
    conferenceKit()->setConfRoleDelegate(this);
    if (auto* video = ZAVudeRiv::shareInstance().videoUIModuleKit()) video->setTbUIVideoDelegate(this);
}

bool MeetingAttendance::await(const std::function<bool()>& done, Bound bound) {
    return oskit::RunLoop::main().runUntil(done, bound);
}

std::string MeetingAttendance::command(const std::string& meetingId, const std::string& password) const {
    Json::Value command(Json::objectValue);
    if (!meetingId.empty()) command["meetingId"] = meetingId;
    command["username"] = account_;
    command["displayname"] = displayName_;
    command["meetingPassword"] = password;
    return oskit::JsonText::write(command);
}

std::optional<std::string> MeetingAttendance::create(const std::string& topic, const std::string& password,
                                                     Bound bound) {
    setDelegates();
    auto parsed = oskit::JsonText::parse(command("", password));
    if (!parsed) return std::nullopt;
    (*parsed)["meetingTopic"] = topic;
    created_.reset();
    if (conferenceKit()->createConf(oskit::JsonText::write(*parsed)) != TBUIConfModuleKit::kDone) return std::nullopt;
    if (!await([this] { return created_.has_value(); }, bound) || created_->first != 0) return std::nullopt;
    const auto join = oskit::JsonText::parse(created_->second);
    if (!join || !join->isObject()) return std::nullopt;
    const std::string meetingId = (*join)["meetingId"].asString();
    return meetingId.empty() ? std::nullopt : std::optional<std::string>(meetingId);
}

bool MeetingAttendance::join(const std::string& meetingId, const std::string& password, Bound bound) {
    setDelegates();
    joinedCode_.reset();
    leftCode_.reset();
    // Videos open as the others' cameras start, from the join on.
    watching_ = true;
    if (conferenceKit()->joinConf(command(meetingId, password)) != TBUIConfModuleKit::kDone) return false;
    if (!await([this] { return joinedCode_.has_value(); }, bound) || *joinedCode_ != 0) return false;
    showScreen();
    return true;
}

std::vector<std::shared_ptr<TBUserInfo>> MeetingAttendance::roster() const {
    TBUIConfUserlistModuleKitImpl* kit = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    if (!kit) return {};
    const auto& users = kit->confUsersContext().confUserArr();
    return {users.begin(), users.end()};
}

std::shared_ptr<TBUserInfo> MeetingAttendance::rosterEntry(const std::string& displayName) const {
    for (const auto& user : roster())
        if (user && user->name == displayName) return user;
    return nullptr;
}

ConfUserListTableView* MeetingAttendance::rosterView() {
    TBUIConfUserlistModuleKitImpl* kit = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    if (!kit) return nullptr;
    if (!rosterParent_) rosterParent_ = oskit::ui::UIView::create<oskit::ui::UIView>(oskit::ui::CGRect{0, 0, 320, 480});
    if (!kit->confUserlistView()) kit->setConfUserlistViewParentView(rosterParent_);
    return std::dynamic_pointer_cast<ConfUserListTableView>(kit->confUserlistView()).get();
}

bool MeetingAttendance::toggleEveryonesSpeech() {
    ConfUserListTableView* view = rosterView();
    return view && view->allAVControl();
}

bool MeetingAttendance::toggleSpeech(uint16_t uid) {
    ConfUserListTableView* view = rosterView();
    return view && view->audioChange(uid);
}

bool MeetingAttendance::toggleVideo(uint16_t uid) {
    ConfUserListTableView* view = rosterView();
    return view && view->videoChange(uid);
}

bool MeetingAttendance::openMicrophone() {
    TBAudioModuleKit* audio = ZAVudeRiv::shareInstance().audioModuleKit();
    if (!audio) return false;
    audio->audioInputDeviceMute(false);
    return true;
}

bool MeetingAttendance::raiseHand() {
    TBUIConfToolbarModuleKitImpl* toolbar = ZAVudeRiv::shareInstance().confToolbarModuleKit();
    if (!toolbar || !toolbar->confMenuContext()) return false;
    if (!toolbar->confMenuContext()->handup()) toolbar->confMenuContext()->createMenuItems();
    const auto& hand = toolbar->confMenuContext()->handup();
    if (!hand || !hand->isEnabled()) return false;
    hand->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    return true;
}

bool MeetingAttendance::sendCamera() {
    TBUIVideoModuleKit* video = ZAVudeRiv::shareInstance().videoUIModuleKit();
    if (!video) return false;
    if (!localParent_) localParent_ = newPane();
    video->bindLocalVideoView(localParent_);
    video->setVideoInputDeviceMute(false);
    return true;
}

void MeetingAttendance::TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& user,
                                                                int64_t channel) {
    if (watching_ && user && user->uid != selfUid_) watch(user->uid, channel);
}

void MeetingAttendance::watch(uint16_t uid, int64_t channel) {
    TBUIVideoModuleKit* video = ZAVudeRiv::shareInstance().videoUIModuleKit();
    if (!video) return;
    for (const auto& watched : watched_)
        if (watched->uid == uid && watched->channel == channel) return;
    auto watched = std::make_unique<Watched>();
    watched->uid = uid;
    watched->channel = channel;
    watched->parent = newPane();
    video->bindVideoView_Channel_ParentView(uid, channel, watched->parent);
    for (const auto& view : watched->parent->subviews())
        view->setFrame({0, 0, meeting_attendance::kPaneWidth, meeting_attendance::kPaneHeight});
    watched->parent->layoutIfNeeded();
    video->playVideo_Channel(uid, channel);
    watched_.push_back(std::move(watched));
}

int MeetingAttendance::framesDrawnOf(uint16_t uid) {
    for (const auto& watched : watched_) {
        if (watched->uid != uid) continue;
        for (const auto& view : watched->parent->subviews()) {
            const auto support = std::dynamic_pointer_cast<VideoSupportView>(view);
            const auto play = support ? std::dynamic_pointer_cast<VideoPlayView>(support->videoPlayView()) : nullptr;
            const auto picture = play ? play->snapshot() : nullptr;
            if (picture && picture != watched->lastPicture) {
                watched->lastPicture = picture;
                ++watched->pictures;
            }
        }
        return watched->pictures;
    }
    return 0;
}

void MeetingAttendance::showScreen() {
    if (window_) return;
    // The meeting is held in landscape, as the conference screen is.
    oskit::ui::UIScreen::mainScreen().setSize(meeting_attendance::kScreen.size, 1);
    window_ = std::make_shared<oskit::ui::UIWindow>();
    window_->setFrame(meeting_attendance::kScreen);
    screen_ = std::make_shared<oskit::ui::UIViewController>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    board_ = std::make_shared<oskit::ui::UIView>();
    board_->setFrame(meeting_attendance::kBoard);
    screen_->view()->addSubview(board_);
    if (TBUIWBModuleKitImpl* whiteboard = ZAVudeRiv::shareInstance().wbUIModuleKit())
        whiteboard->setWhiteBoardViewParentView(board_);
}

std::shared_ptr<oskit::ui::UIView> MeetingAttendance::newPane() {
    const double x = meeting_attendance::kPaneWidth * static_cast<double>(watched_.size() + (localParent_ ? 1 : 0));
    auto pane = oskit::ui::UIView::create<oskit::ui::UIView>(
        oskit::ui::CGRect{x, 0, meeting_attendance::kPaneWidth, meeting_attendance::kPaneHeight});
    if (screen_) screen_->view()->addSubview(pane);
    return pane;
}

bool MeetingAttendance::sharePicture(const std::shared_ptr<oskit::ui::UIImage>& picture, Bound bound) {
    ConferenceContext* meeting = meeting_attendance::conference();
    TBUIWBModuleKitImpl* whiteboard = ZAVudeRiv::shareInstance().wbUIModuleKit();
    if (!meeting || !whiteboard) return false;
    if (!window_) return false;
    if (!share_) share_ = ConfShareContext::initWithController(screen_);
    share_->photoSelect();
    auto picker = std::dynamic_pointer_cast<oskit::ui::UIImagePickerController>(screen_->presentedViewController());
    if (!picker) return false;
    picker->pickImage(picture);
    // Shared once the meeting shows the picture's page and the picker has gone from the screen.
    return await(
        [this, meeting] {
            return meeting->mySyncInfo().nModuleType == meeting_attendance::kPictureModule &&
                   screen_->presentedViewController() == nullptr;
        },
        bound);
}

bool MeetingAttendance::drawStroke() {
    TBUIAntToolbarModuleKitImpl* toolbar = ZAVudeRiv::shareInstance().antToolbarUIModuleKit();
    TBUIAntModuleKitImpl* annotation = ZAVudeRiv::shareInstance().confUIbuiness().antUIModuleKit();
    TBUIWBModuleKitImpl* whiteboard = ZAVudeRiv::shareInstance().wbUIModuleKit();
    if (!toolbar || !annotation || !whiteboard || !annotation->annotationView()) return false;
    if (!annotateBar_) {
        annotateBar_ = AnnotateBarMgr::init();
        annotateBar_->createAntToolBar();
        toolbar->setAntToolbarDelegate(annotateBar_);
        annotateBar_->setAntToolBarWithParent(whiteboard->whiteBoardView());
        annotateBar_->layoutViews();
    }
    // Blue and wide, as picked in the palette; the brush button toggles, so it is tapped only when
    // the pen is not taken already.
    toolbar->setStrokeColor(4);
    toolbar->setStrokeWidth(2);
    toolbar->antMenuItemsModule()->setBrushSelect(true);
    // The page takes its place on the board once laid out.
    const auto& container = annotation->annotationView();
    container->layoutIfNeeded();
    container->shareDataBoardView()->layoutIfNeeded();
    const auto& page = container->shareDataBoardView()->currentView();
    if (!page) return false;
    const auto bounds = page->bounds();
    // Below the middle, clear of the toolbar laid over the board's top.
    const double y = bounds.size.height * 5 / 8;
    return oskit::ui::UITestDriver::drawStroke(
        *page, {{bounds.size.width * 0.2, y}, {bounds.size.width * 0.5, y}, {bounds.size.width * 0.8, y}});
}

std::optional<MeetingAttendance::SharedPicture> MeetingAttendance::sharedPicture() {
    ConferenceContext* meeting = meeting_attendance::conference();
    CTBAntBusiness* engine = meeting ? meeting->antBsl() : nullptr;
    if (!engine) return std::nullopt;
    for (uint32_t index = 0; index < engine->GetDocCount(); ++index) {
        TBANTLIB_DOCINFO document;
        if (engine->GetDocInfo(index, &document) != 0 || document.nModuleType != meeting_attendance::kPictureModule)
            continue;
        // A shared picture is one page, the document's first; the board shows it, which brings its
        // strokes.
        const int32_t pageId = document.nCurPageId != 0 ? static_cast<int32_t>(document.nCurPageId) : 1;
        if (shownDocument_ != document.nDocId) {
            engine->ShowPage(document.nModuleType, document.nDocId, pageId);
            shownDocument_ = document.nDocId;
        }
        SharedPicture shared;
        shared.strokes = engine->GetStrokeCount(document.nModuleType, document.nDocId, pageId);
        if (const char* file = engine->GetBgPicByStepId(document.nModuleType, document.nDocId, pageId, 0)) {
            std::error_code failed;
            const auto size = std::filesystem::file_size(file, failed);
            if (!failed) shared.bytes = size;
        }
        return shared;
    }
    return std::nullopt;
}

bool MeetingAttendance::leave(bool endForEverybody, Bound bound) {
    if (conferenceKit()->leaveConf(endForEverybody) != TBUIConfModuleKit::kDone) return false;
    return await([this] { return leftCode_.has_value(); }, bound);
}

bool MeetingAttendance::TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(
    int64_t code, const std::string&, const std::string& joinCommand) {
    created_ = std::make_pair(code, joinCommand);
    return true;
}

bool MeetingAttendance::TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t code,
                                                                                            const std::string&, bool) {
    joinedCode_ = code;
    return true;
}

bool MeetingAttendance::TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t code,
                                                                                          const std::string&, bool) {
    leftCode_ = code;
    return true;
}

bool MeetingAttendance::TbConfRole_OnRecvSelf(uint16_t uid) {
    selfUid_ = uid;
    return true;
}
