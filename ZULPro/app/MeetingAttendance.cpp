/*
 * Works one side of a meeting through the process-wide conference kit and observes it by polling.
 * A voice device, if wanted, is installed before the kit is readied; once the app has joined, the
 * wait for the roster records this side's uid and marks it as joined, which the later test for
 * having left depends on. The counts of drawn video and the shared picture are samples taken at
 * each call, with a little state kept between calls. Destruction undoes the set-up: meeting, kit,
 * then voice device.
 */
#include "ZULPro/app/MeetingAttendance.h"

#include <filesystem>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZULPro/app/AppWait.h"
#include "ZULPro/app/ConferenceScreen.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/media/AudioDevice.h"
#include "oskit/ui/UIView.h"

// Named after the file: the app's sources are compiled together in batches.
namespace meeting_attendance {

// The shared pictures' module of the annotation engine.
constexpr int32_t kPictureModule = 4;
// A departure at the end, when the job stopped in the middle of a meeting.
constexpr std::chrono::seconds kLeaveBound{30};

ConferenceContext* conference() {
    ConfContext* context = ZAVudeRiv::shareInstance().confUIbuiness().confContext();
    return context ? &context->confModule() : nullptr;
}

bool inMeeting() {
    return ZAVudeRiv::shareInstance().confUIbuiness().joinConfStatus() == TBUIConfModuleKitImpl::kInConf;
}

}  // namespace meeting_attendance

MeetingAttendance::MeetingAttendance(std::string displayName) : displayName_(std::move(displayName)) {}

MeetingAttendance::~MeetingAttendance() {
    // Whatever step stopped the job, the meeting is left and the kit let go before the process ends.
    if (auto* kit = ZAVudeRiv::shareInstance().confUIModuleKit()) {
        // Waits only when the kit accepted the departure. If the bound passes first, the kit is
        // still let go below.
        if (joined_ && !hasLeft() && kit->leaveConf(false) == TBUIConfModuleKit::kDone)
            await([this] { return hasLeft(); }, meeting_attendance::kLeaveBound);
        kit->unInitModule();
    }
    // Removed after the kit has been let go, and only when this object installed a device.
    if (voice_) oskit::AudioDevices::install(nullptr);
}

bool MeetingAttendance::ready() {
    // Missing login info or a missing field becomes an empty text, which the overload below
    // refuses, so there is no check here.
    const auto info = XJIM::getInstance().loginInfo();
    const std::string site = info ? info->video_tq_key().value_or("") : "";
    const std::string password = info ? info->video_tq_pwd().value_or("") : "";
    // The company's site takes its own address as its key.
    return ready(site, site, password);
}

bool MeetingAttendance::ready(const std::string& site, const std::string& siteKey, const std::string& password) {
    // Refused before the kit is touched, so an earlier set-up stays as it was. A failure further
    // down comes after that set-up has been undone.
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
    TBUIConfModuleKit* kit = sdk.confUIModuleKit();
    return kit && kit->initModule(oskit::JsonText::write(module)) == TBUIConfModuleKit::kDone;
}

// Call this before ready(), which sets the kit up anew and so lets it find this device.
void MeetingAttendance::useVoice(const std::string& inputWav, const std::string& outputWav) {
    voice_ = std::make_shared<MeteredFileAudioDevice>(inputWav, outputWav);
    oskit::AudioDevices::install(voice_);
}

bool MeetingAttendance::await(const std::function<bool()>& done, Bound bound) {
    return AppWait::until(done, bound);
}

bool MeetingAttendance::awaitJoined(Bound bound) {
    const bool joined = await(
        [this] { return meeting_attendance::inMeeting() && ConferenceScreen::shown() && rosterEntry(displayName_); },
        bound);
    if (!joined) return false;
    joined_ = true;
    // Dereferenced without a check because the wait has just found this entry; nothing that runs
    // the main loop may come between the two.
    selfUid_ = rosterEntry(displayName_)->uid;
    return true;
}

bool MeetingAttendance::hasLeft() const {
    // The idle state alone would not tell a meeting that was left from one never joined. The mark
    // is set by awaitJoined(), so without its success this stays false.
    return joined_ && ZAVudeRiv::shareInstance().confUIbuiness().joinConfStatus() == TBUIConfModuleKitImpl::kIdle;
}

std::vector<std::shared_ptr<TBUserInfo>> MeetingAttendance::roster() const {
    TBUIConfUserlistModuleKitImpl* kit = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    if (!kit) return {};
    // The caller gets a list of its own, which it can walk while the kit changes the roster.
    const auto& users = kit->confUsersContext().confUserArr();
    return {users.begin(), users.end()};
}

std::shared_ptr<TBUserInfo> MeetingAttendance::rosterEntry(const std::string& displayName) const {
    // The name must match exactly, and where two participants share one, the first in the roster
    // is returned.
    for (const auto& user : roster())
        if (user && user->name == displayName) return user;
    return nullptr;
}

// Counts changes seen between calls, so it has to be polled: snapshots A, A, B on three calls give
// 1, 1, 2, and a picture replaced between two calls is missed. While the pane shows someone else
// or is absent, the earlier count is returned, so it never falls.
int MeetingAttendance::framesDrawnOf(uint16_t uid) {
    Watched& watched = watched_[uid];
    const oskit::ui::UIView* pane = ConferenceScreen::remotePane();
    if (!pane || ConferenceScreen::remotePaneUid() != uid) return watched.pictures;
    for (const auto& view : pane->subviews()) {
        const auto support = std::dynamic_pointer_cast<VideoSupportView>(view);
        // A subview of another kind, or one with no picture yet, ends as null here and is passed
        // over.
        const auto play = support ? std::dynamic_pointer_cast<VideoPlayView>(support->videoPlayView()) : nullptr;
        const auto picture = play ? play->snapshot() : nullptr;
        // Pictures are compared by identity, not content. Keeping the last one alive also keeps
        // its address from being reused by a new picture, which would then look like the old one.
        if (picture && picture != watched.lastPicture) {
            watched.lastPicture = picture;
            ++watched.pictures;
        }
    }
    return watched.pictures;
}

std::optional<MeetingAttendance::SharedPicture> MeetingAttendance::sharedPicture() {
    ConferenceContext* meeting = meeting_attendance::conference();
    CTBAntBusiness* engine = meeting ? meeting->antBsl() : nullptr;
    if (!engine) return std::nullopt;
    // The first document of the picture module that can be read decides the result; later ones are
    // not looked at.
    for (uint32_t index = 0; index < engine->GetDocCount(); ++index) {
        TBANTLIB_DOCINFO document;
        if (engine->GetDocInfo(index, &document) != 0 || document.nModuleType != meeting_attendance::kPictureModule)
            continue;
        // A shared picture is one page, the document's first; the board shows it, which brings its
        // strokes.
        const int32_t pageId = document.nCurPageId != 0 ? static_cast<int32_t>(document.nCurPageId) : 1;
        // Callers may poll, so the page is shown once for each new document, not at every call.
        // The stroke count can still grow on later calls.
        if (shownDocument_ != document.nDocId) {
            engine->ShowPage(document.nModuleType, document.nDocId, pageId);
            shownDocument_ = document.nDocId;
        }
        SharedPicture shared;
        shared.strokes = engine->GetStrokeCount(document.nModuleType, document.nDocId, pageId);
        if (const char* file = engine->GetBgPicByStepId(document.nModuleType, document.nDocId, pageId, 0)) {
            std::error_code failed;
            // The error code form does not throw when the file cannot be read. The size then stays
            // 0 while the strokes are still reported, so 0 bytes means the picture's file is not
            // available yet.
            const auto size = std::filesystem::file_size(file, failed);
            if (!failed) shared.bytes = size;
        }
        return shared;
    }
    return std::nullopt;
}
