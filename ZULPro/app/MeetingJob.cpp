/*
 * Runs a three-sided conference as a scripted check: one process hosts and starts two copies of
 * its own program as attendees, each in a home folder of its own. The host side starts the
 * loopback company, signs in, creates the meeting on the app's screens and then walks through
 * speech, video, a shared picture, a raised hand and the end. An attendee side learns its part
 * from environment variables and mirrors those steps. The sides agree on time only through what
 * the meeting shows them, apart from one printed line that the host waits for before inviting. A
 * step that does not come within its bound prints a line and makes that side fail, which the host
 * reads from the attendee's exit status.
 */
#include "ZULPro/app/MeetingJob.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJUser.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppLoginSession.h"
#include "ZULPro/app/ConferenceScreen.h"
#include "ZULPro/app/DeviceOrientation.h"
#include "ZULPro/app/MeetingCreationRoad.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "oskit/board/BoardStack.h"
#include "oskit/ui/UITestDriver.h"
#include "ZULPro/app/TerminalText.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"
#include "servers/LoopbackCompany.h"

// Named after the file: the app's sources are compiled together in batches.
namespace meeting_job {

// The people of the job, host first, as user ids joined by ";", and which of them this process is.
const char* const meetingPeopleVariable = "ZUL_MEETING_PEOPLE";
// An index into the people list, written in decimal. 0 is the host, which an attendee refuses to
// be.
const char* const meetingSelfVariable = "ZUL_MEETING_SELF";
// Set when the sides write their screens: the folder.
const char* const meetingScreensVariable = "ZUL_MEETING_SCREENS";
// The attendee gets the password through its environment, while account, server and domain go on
// its command line.
const char* const meetingPasswordVariable = "ZUL_PASSWORD";
// The attendee who raises a hand; the other one leaves before the end.
constexpr std::size_t handRaiser = 1;
// This index and the one above count both in the company's users and in the people list, so they
// must differ from each other and from 0, the host, and stay below 3.
constexpr std::size_t leaver = 2;

// Each wait: a start and sign-in of another process, a join, or an answer of the others through
// the meeting, on a loaded machine.
constexpr MeetingAttendance::Bound meetingStepBound = std::chrono::seconds(90);
// What has to come of each of the others before the job goes on.
constexpr int secondsOfSpeechHeard = 2;
// Counted for each other person separately, while the seconds of speech are measured over the one
// voice device.
constexpr int picturesDrawn = 5;
// How long a picked video may take to play before it is picked again.
constexpr MeetingAttendance::Bound videoPickBound = std::chrono::seconds(5);

// Keeps empty parts, so the number of parts is the number of ";" plus one: "7;8;9" gives three,
// "7;" gives "7" and an empty one, and an empty text gives a single empty part.
std::vector<std::string> splitPeople(const std::string& text) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= text.size();) {
        // Without a further ";" find returns npos, which min cuts to the text's size. For "7;8;9"
        // the last part ends at 5, start becomes 6 and the loop stops.
        const std::size_t end = std::min(text.find(';', start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Falls back to the user id when the user is unknown or has no name, so the result can still be
// printed and looked up.
std::string displayNameOf(const std::string& userID) {
    const auto user = XJDataHelper::getUserByID(userID);
    return user ? user->name().value_or(userID) : userID;
}

// An account of a company file names this side's files: only letters, digits, "-" and "_" are
// kept, so that no name leads out of the job's folder.
std::string fileStemOf(const std::string& account) {
    // Replaces byte by byte, so the stem is as long as the account: "amy.b" becomes "amy_b". The
    // cast matters because isalnum is undefined for negative char values. An empty account becomes
    // "side".
    std::string stem;
    for (const char character : account) {
        const bool plain = std::isalnum(static_cast<unsigned char>(character)) || character == '-' || character == '_';
        stem += plain ? character : '_';
    }
    return stem.empty() ? std::string("side") : stem;
}

// The app's folders under a home emptied first; the settings go with the old home's.
bool freshHome(const std::filesystem::path& home) {
    // A home that does not exist yet is no error for remove_all. The root has to be set before the
    // standard folders are created, as they are made under it; only that creation decides the
    // result.
    std::error_code failed;
    std::filesystem::remove_all(home, failed);
    oskit::AppFolders::setRoot(home);
    oskit::UserDefaults::setStandard(nullptr);
    return oskit::AppFolders::createStandardFolders();
}

// The Message tab's boards, once the app shows them.
oskit::board::BoardStack* messageStack() {
    // Gives null while the root board is missing or has no controllers, and also when the first
    // controller is not a board stack, so callers have to check it.
    auto* root = AppBoard_iPhone::sharedInstance().get();
    if (!root || root->viewControllers().empty()) return nullptr;
    return dynamic_cast<oskit::board::BoardStack*>(root->viewControllers().front().get());
}

// The board on top of the stack when it is of the type and stands still.
template <class BoardType>
BoardType* onTopOf(oskit::board::BoardStack& stack) {
    // Null during a transition makes the polls that use this wait until the board has settled,
    // instead of tapping on a moving screen.
    return stack.isTransitioning() ? nullptr : dynamic_cast<BoardType*>(stack.topBoard());
}

// Somebody missing from the roster counts as not permitted, so the polls can pass a lookup's
// result straight in.
bool maySpeak(const std::shared_ptr<TBUserInfo>& user) {
    return user && user->HasPermissionSendAudio();
}

}  // namespace meeting_job

using namespace meeting_job;

// The stem and the attendance are built from the members, because the parameters have been moved
// from by then; this relies on account_ and displayName_ being declared ahead of them. The scratch
// folder is taken from the app's folders at this moment, so the home has to be set before a job is
// made.
MeetingJob::MeetingJob(std::string account, std::string displayName,
                       const std::optional<std::filesystem::path>& screens)
    : account_(std::move(account)),
      fileStem_(fileStemOf(account_)),
      displayName_(std::move(displayName)),
      folder_(oskit::AppFolders::documents() / "scratch" / "meeting"),
      attendance_(displayName_) {
    // Stays empty without a folder, which turns writeScreen into a no-op.
    if (screens) screens_.emplace(*screens);
}

// Tells success by whether the list of written screens grew during the capture. A failed capture
// is only printed and does not fail the meeting. The step name follows the stem, as in
// "amy-joined", so the sides can share one folder.
void MeetingJob::writeScreen(const std::string& step) {
    if (!screens_) return;
    const std::size_t before = screens_->written().size();
    screens_->capture(fileStem_ + "-" + step);
    if (screens_->written().size() == before) {
        std::printf("%s: the screen %s could not be written\n", displayName_.c_str(), step.c_str());
        return;
    }
    std::printf("%s: screen %s\n", displayName_.c_str(), screens_->written().back().string().c_str());
}

// Builds the sound this side sends as its microphone: one sentence with its name, eight times
// over, synthesised into a WAV file. The path is returned for useVoice; nothing is returned when
// the synthesiser did not start or did not finish with 0.
std::optional<std::string> MeetingJob::speechFile() {
    std::error_code failed;
    std::filesystem::create_directories(folder_, failed);
    const std::string path = (folder_ / (fileStem_ + "-says.wav")).string();
    std::string text;
    for (int times = 0; times < 8; ++times) text += "This is " + displayName_ + " speaking in the meeting. ";
    // Through env, which finds the speech synthesiser on the path; the text is one argument.
    ChildProcess speaker("espeak-ng");
    if (!speaker.start({"/usr/bin/env", "espeak-ng", "-w", path, text}, {}) || speaker.finish(meetingStepBound) != 0) {
        std::printf("%s cannot make the speech: espeak-ng did not run\n", TerminalText::shown(displayName_).c_str());
        return std::nullopt;
    }
    return path;
}

// Returns 2 when there are too few accounts, 1 for another failure and 0 only when the meeting was
// held and the sign-out worked. The order counts: the home is fresh before the sign-in, and the
// company runs before it is signed in to.
int MeetingJob::runHost(const CompanyDirectory& directory, const std::string& password,
                        const std::optional<std::filesystem::path>& screens) {
    if (directory.users.size() < 3) {
        std::fprintf(stderr, "the meeting needs three accounts in the loopback company\n");
        return 2;
    }
    // Each side's app starts in a fresh home of its own, signed out, on its login board.
    const auto homes = oskit::AppFolders::home() / "loopback";
    // The parent folder was worked out before this call moves the app's root, so the attendees'
    // homes end up beside the host's and not inside it.
    if (!freshHome(homes / directory.users[0].account)) {
        std::fprintf(stderr, "cannot create the app folders under %s\n", homes.c_str());
        return 1;
    }
    LoopbackCompany company(directory);
    std::string error;
    if (!company.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("no company server set: using the loopback company (messaging %s:%u, conference site %s)\n",
                company.host().c_str(), company.port(), company.conferenceSite().siteUrl().c_str());
    const auto& host = company.directory().users[0];
    AppLoginSession session;
    if (!session.signIn({company.directory().domain, company.host(), company.port(), host.account, password})) return 1;
    MeetingJob job(host.account, displayNameOf(host.id), screens);
    job.homes_ = homes;
    // Both results are taken before they are combined, so the sign-out is tried after a failed
    // meeting too.
    const bool held = job.hostMeeting(company, password);
    const bool signedOut = session.signOut();
    return held && signedOut ? 0 : 1;
}

// Starts the attendee's process without waiting for it. The people list is made from the first
// three users, such as "a;b;c", and the position of this user in it goes along. A user who is not
// among them would be sent as 0, which attendIfAsked turns down.
bool MeetingJob::startAttendee(ChildProcess& attendee, const LoopbackCompany& company,
                               const CompanyDirectory::User& user, const std::string& password) {
    const auto& users = company.directory().users;
    std::string people;
    std::size_t self = 0;
    for (std::size_t index = 0; index < 3; ++index) {
        people += (index ? ";" : "") + users[index].id;
        if (users[index].id == user.id) self = index;
    }
    // The same program, in a home of its own, pointed at the loopback company.
    const auto home = homes_ / user.account;
    // Emptied by hand and not with freshHome, which would move this process's own root and
    // settings to the attendee's home.
    std::error_code failed;
    std::filesystem::remove_all(home, failed);
    const std::string server = company.host() + ":" + std::to_string(company.port());
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", failed).string();
    // The variables are always all passed. An empty screens value means the same to the attendee
    // as none, so no screens are written there either.
    return attendee.start({program, "--server", server, "--domain", company.directory().domain, "--account", user.account},
                          {"ZUL_HOME=" + home.string(), std::string(meetingPasswordVariable) + "=" + password,
                           std::string(meetingPeopleVariable) + "=" + people, std::string(meetingSelfVariable) + "=" +
                           std::to_string(self),
                           std::string(meetingScreensVariable) + "=" +
                               (screens_ ? screens_->folder().string() : std::string())});
}

// The host's half of the script, whose order has to match attend step by step, since each side
// waits for the effect of the other's last action. The button for everybody's speech is tapped
// twice: the first tap lets all speak, the second silences them so that the raised hand has a
// purpose.
bool MeetingJob::hostMeeting(LoopbackCompany& company, const std::string& password) {
    const auto& users = company.directory().users;
    const auto speech = speechFile();
    if (!speech) return false;
    // The voice engine takes the device installed when the kits are readied.
    attendance_.useVoice(*speech, (folder_ / (fileStem_ + "-hears.wav")).string());
    if (!attendance_.ready()) {
        std::printf("the company names no conference site\n");
        return false;
    }
    ChildProcess bob(users[handRaiser].account), carol(users[leaver].account);
    // Both processes are started before either is waited for, so their sign-ins overlap.
    for (auto [child, user] : {std::pair{&bob, &users[handRaiser]}, std::pair{&carol, &users[leaver]}}) {
        std::printf("%s signs in on another side\n", user->account.c_str());
        if (!startAttendee(*child, company, *user, password)) {
            std::printf("cannot start the %s side\n", user->account.c_str());
            return false;
        }
    }
    // An attendee prints this line after its sign-in, from awaitInvitation. Creating the meeting
    // sends the invitations, so it must not begin before both have got that far.
    for (auto* child : {&bob, &carol}) {
        if (!child->awaitLine(LISTENING, meetingStepBound)) {
            std::printf("an attendee did not get to wait for the invitation\n");
            return false;
        }
    }
    if (!createMeeting({users[handRaiser].id, users[leaver].id})) return false;
    // The roster is searched by display name from here on, so the three people need names that
    // differ.
    const std::string bobName = displayNameOf(users[handRaiser].id), carolName = displayNameOf(users[leaver].id);
    std::vector<uint16_t> uids;
    for (const std::string& name : {bobName, carolName}) {
        if (!MeetingAttendance::await([&] { return attendance_.rosterEntry(name) != nullptr; }, meetingStepBound)) {
            std::printf("%s did not join\n", name.c_str());
            return false;
        }
        // Kept in the order hand raiser, leaver: uids[0] is the one who gets the floor later.
        uids.push_back(attendance_.rosterEntry(name)->uid);
        std::printf("%s sees %s in the meeting\n", displayName_.c_str(), name.c_str());
    }
    // Everybody may speak and send video while they meet.
    if (!ConferenceScreen::tapEveryonesSpeech(meetingStepBound) || !ConferenceScreen::tapVideoOf(uids[0], meetingStepBound) ||
        !ConferenceScreen::tapVideoOf(uids[1], meetingStepBound)) {
        std::printf("%s could not let the others speak and send video\n", displayName_.c_str());
        return false;
    }
    std::printf("%s lets everybody speak and send video\n", displayName_.c_str());
    // Comes before the picture because the attendees, too, finish their speech and video checks
    // before they look for it.
    if (!meetTheOthers({bobName, carolName})) return false;
    writeScreen("meeting");
    if (!sharePicture()) return false;
    writeScreen("picture");

    // The floor: everybody is silenced, the hand raised is answered by the host.
    if (!ConferenceScreen::tapEveryonesSpeech(meetingStepBound)) {
        std::printf("%s could not silence everybody\n", displayName_.c_str());
        return false;
    }
    // The entry is looked up afresh on each poll, and a missing one simply counts as no hand yet.
    if (!MeetingAttendance::await(
            [&] {
                const auto bobEntry = attendance_.rosterEntry(bobName);
                return bobEntry && bobEntry->IsHandup();
            },
            meetingStepBound)) {
        std::printf("%s saw no hand raised\n", displayName_.c_str());
        return false;
    }
    std::printf("%s sees %s raise a hand\n", displayName_.c_str(), bobName.c_str());
    // This tap releases both attendees: the hand raiser waits for its own permission, the other
    // one for the sight of it.
    if (!ConferenceScreen::tapSpeechOf(uids[0], meetingStepBound)) {
        std::printf("%s could not give %s the floor\n", displayName_.c_str(), bobName.c_str());
        return false;
    }
    std::printf("%s gives %s the floor\n", displayName_.c_str(), bobName.c_str());
    // Permission alone is not enough here. The audio has to be on, which follows only after the
    // attendee asks to speak once more.
    const bool bobSpeaks = MeetingAttendance::await(
        [&] {
            const auto entry = attendance_.rosterEntry(bobName);
            return entry && entry->IsAudioEnabled();
        },
        meetingStepBound);
    if (!bobSpeaks) {
        std::printf("%s did not take the floor\n", bobName.c_str());
        return false;
    }
    std::printf("%s sees %s speak\n", displayName_.c_str(), bobName.c_str());
    writeScreen("floor");
    // Waiting for the departure before ending the meeting keeps the two apart: ending it first
    // would take the leaver out before it could leave by itself.
    if (!MeetingAttendance::await([&] { return attendance_.rosterEntry(carolName) == nullptr; }, meetingStepBound)) {
        std::printf("%s did not leave\n", carolName.c_str());
        return false;
    }
    std::printf("%s sees %s leave\n", displayName_.c_str(), carolName.c_str());
    // With true the host ends the meeting for all, which the hand raiser is waiting for; the
    // leaver passes false and goes alone.
    if (!ConferenceScreen::leave(true, meetingStepBound)) {
        std::printf("%s could not end the meeting\n", displayName_.c_str());
        return false;
    }
    std::printf("%s ended the meeting\n", displayName_.c_str());
    // Each child is waited for before the results are combined, so a failure of the first does not
    // skip the second. Only exit status 0 counts.
    const bool bobDone = bob.finish(meetingStepBound) == 0;
    const bool carolDone = carol.finish(meetingStepBound) == 0;
    return bobDone && carolDone;
}

// Needs at least two invitees, since the first two are named in the printed line. Success means
// that the record is stored with a meeting number and that the host itself has joined.
bool MeetingJob::createMeeting(const std::vector<std::string>& inviteeIDs) {
    MeetingCreationRoad road;
    if (!road.create("Loopback review", inviteeIDs, meetingStepBound)) {
        std::printf("%s could not create a meeting on the app's screens: %s\n", displayName_.c_str(),
                    road.failedStep().c_str());
        return false;
    }
    const auto record = road.awaitStoredMeeting(meetingStepBound);
    // A record without a number is treated like none.
    if (!record || record->meetingID.empty()) {
        std::printf("%s could not create the meeting at the conference site\n", displayName_.c_str());
        return false;
    }
    std::printf("%s created meeting %s\n", displayName_.c_str(), record->meetingID.c_str());
    std::printf("%s invites %s and %s (invitation 609)\n", displayName_.c_str(), displayNameOf(inviteeIDs[0]).c_str(),
                displayNameOf(inviteeIDs[1]).c_str());
    // The participant number printed below is read only after the join.
    if (!attendance_.awaitJoined(meetingStepBound)) {
        std::printf("%s could not join meeting %s\n", displayName_.c_str(), record->meetingID.c_str());
        return false;
    }
    std::printf("%s joined meeting %s as participant %u\n", displayName_.c_str(), record->meetingID.c_str(),
                attendance_.selfUid());
    writeScreen("joined");
    return true;
}

// Follows the invitation through the screens, from the Message tab's row to the meeting list to
// the details, and reads number and password from the list's record. On success the details board
// is left open, because attend taps its "Join" next.
bool MeetingJob::awaitInvitation(const std::string& hostID, std::string& meetingId, std::string& meetingPassword) {
    std::printf("%s%s\n", LISTENING, TerminalText::shown(displayNameOf(hostID)).c_str());
    // The host is blocked until it reads this line, so it must not linger in the buffer.
    std::fflush(stdout);
    // The app stores the invitation and the Message tab shows the meetings' row; its list shows the
    // host's meeting, whose details hold the number and password the invitation named.
    auto* messages = messageStack();
    // Without a message stack this fails at once and does not wait. Otherwise the stored record,
    // the settled chat board and the visible row must all be there in the same poll before the row
    // is tapped.
    const bool listed = messages && MeetingAttendance::await(
        [&] {
            bool stored = false;
            // The attendee's home was emptied before its start, so a record of an earlier run
            // cannot satisfy this.
            for (const auto& record : MeetingModel::storedInvitations("MeetReq")) stored = stored || record->sendID == hostID;
            return stored && onTopOf<ChatBoard_iPhone>(*messages) &&
                   oskit::ui::UITestDriver::findViewWithText("Video Meeting") != nullptr;
        },
        meetingStepBound);
    if (!listed || !oskit::ui::UITestDriver::tapText("Video Meeting")) {
        std::printf("%s received no invitation\n", displayName_.c_str());
        return false;
    }
    std::shared_ptr<MeetingModel> invitation;
    const bool shown = MeetingAttendance::await(
        [&] {
            auto* list = onTopOf<MeetingListBoard_iPhone>(*messages);
            if (!list) return false;
            // Does not stop at the first match, so with several invitations from the host the last
            // one in the list is taken.
            for (const auto& record : list->messageList())
                if (record && record->sendID == hostID) invitation = record;
            return invitation != nullptr;
        },
        meetingStepBound);
    if (!shown) {
        std::printf("%s: the meeting list does not show the invitation\n", displayName_.c_str());
        return false;
    }
    writeScreen("meetings");
    // The row is found by the meeting's subject, so the tap depends on the list showing that text
    // unchanged.
    if (!oskit::ui::UITestDriver::tapText(invitation->subject) ||
        !MeetingAttendance::await([&] { return onTopOf<MeetingDetailBoard_iPhone>(*messages) != nullptr; },
                                  meetingStepBound)) {
        std::printf("%s cannot open the invitation's details\n", displayName_.c_str());
        return false;
    }
    writeScreen("details");
    meetingId = invitation->meetingID;
    meetingPassword = invitation->meetingPwd;
    if (meetingId.empty()) {
        std::printf("%s received an invitation without a meeting\n", displayName_.c_str());
        return false;
    }
    std::printf("%s received the invitation to \"%s\", meeting %s, from %s\n", displayName_.c_str(),
                TerminalText::shown(invitation->subject).c_str(), meetingId.c_str(),
                TerminalText::shown(invitation->sendName.empty() ? hostID : invitation->sendName).c_str());
    return true;
}

// Shared by host and attendees. Missing permission ends it at once, but after that each check runs
// even if an earlier one failed, so the printed lines give the whole picture of what was seen and
// heard.
bool MeetingJob::meetTheOthers(const std::vector<std::string>& others) {
    // Each speaks and sends video once the host lets it.
    const bool permitted = MeetingAttendance::await(
        [&] {
            // The host's taps come back through the roster, so this side looks itself up there by
            // its own display name.
            const auto self = attendance_.rosterEntry(displayName_);
            return self && self->HasPermissionSendAudio() && self->HasPermissionSendVideo();
        },
        meetingStepBound);
    if (!permitted || !ConferenceScreen::askToSpeak() || !ConferenceScreen::turnCameraOn(meetingStepBound)) {
        std::printf("%s may not speak or send video\n", displayName_.c_str());
        return false;
    }
    bool met = true;
    std::vector<uint16_t> uids;
    for (const std::string& name : others) {
        const auto entry = attendance_.rosterEntry(name);
        // 0 holds the place of a person who is not in the roster, which keeps uids in step with
        // others for the loop that prints the frames.
        uids.push_back(entry ? entry->uid : 0);
        // The call stands left of met on purpose: the other way round, one failure would skip the
        // remaining people.
        met = watchVideoOf(uids.back()) && met;
    }
    MeteredFileAudioDevice* voice = attendance_.voice();
    // Waits first and combines afterwards, for the same reason as with the videos. Without a voice
    // device the condition stays false until the bound runs out.
    met = MeetingAttendance::await([&] { return voice && voice->secondsOfSpeech() >= secondsOfSpeechHeard; },
                                   meetingStepBound) &&
          met;
    // Has a value only if the device exists, so testing level also covers the uses of voice below.
    const auto level = voice ? voice->loudestSecondDbfs() : std::nullopt;
    if (level && voice->secondsOfSpeech() > 0) {
        std::printf("%s hears the others speak: %d seconds of speech, the loudest at %.1f dBFS\n", displayName_.c_str(),
                    voice->secondsOfSpeech(), *level);
    } else {
        std::printf("%s hears nobody speak\n", displayName_.c_str());
    }
    for (std::size_t index = 0; index < uids.size(); ++index) {
        std::printf("%s received %d video frames of %s\n", displayName_.c_str(), attendance_.framesDrawnOf(uids[index]),
                    others[index].c_str());
    }
    return met;
}

// True once enough frames of that person were drawn. The deadline is looked at only between
// rounds: one begun at 89 seconds may still spend 5 on the listing, 90 on the picking and 5 on the
// frames.
bool MeetingJob::watchVideoOf(uint16_t uid) {
    // The screen shows one other's video at a time: it is picked in the video panel once listed
    // there, and picked again while it does not play, as a user would.
    const auto deadline = std::chrono::steady_clock::now() + meetingStepBound;
    const auto listed = [uid] { return ConferenceScreen::listsVideoOf(uid); };
    while (std::chrono::steady_clock::now() < deadline) {
        // Not listed yet: goes back to the deadline check instead of giving up.
        if (!MeetingAttendance::await(listed, videoPickBound)) continue;
        if (ConferenceScreen::watchVideoOf(uid, meetingStepBound) &&
            MeetingAttendance::await([&] { return attendance_.framesDrawnOf(uid) >= picturesDrawn; }, videoPickBound)) {
            return true;
        }
    }
    return false;
}

// Puts up a plain orange picture of 800 by 600 and draws one stroke on it. The stroke has to
// follow the picture's arrival in the meeting, and the attendees wait for both.
bool MeetingJob::sharePicture() {
    const auto orange = oskit::ui::UIColor::colorWithRed_green_blue_alpha(1, 0.55, 0, 1);
    std::optional<MeetingAttendance::SharedPicture> shared;
    const bool taken = ConferenceScreen::sharePicture(oskit::ui::UIImage::imageWithColor(orange, {800, 600}), meetingStepBound);
    if (!taken || !MeetingAttendance::await(
                      [&] {
                          // The last poll's value stays in shared, so it is filled whenever the
                          // wait succeeds and its size can be printed below.
                          shared = attendance_.sharedPicture();
                          return shared && shared->bytes > 0;
                      },
                      meetingStepBound)) {
        std::printf("%s could not share a picture\n", displayName_.c_str());
        return false;
    }
    std::printf("%s shares a picture (%llu bytes)\n", displayName_.c_str(), static_cast<unsigned long long>(shared->bytes));
    if (!ConferenceScreen::drawStroke(meetingStepBound)) {
        std::printf("%s could not draw on the picture\n", displayName_.c_str());
        return false;
    }
    std::printf("%s draws a stroke on it\n", displayName_.c_str());
    return true;
}

// Waits for the picture and at least one stroke together; the picture's bytes alone do not
// suffice. The sharer's name is used only in the printed lines.
bool MeetingJob::seeTheSharedPicture(const std::string& sharer) {
    std::optional<MeetingAttendance::SharedPicture> picture;
    const bool seen = MeetingAttendance::await(
        [&] {
            picture = attendance_.sharedPicture();
            return picture && picture->bytes > 0 && picture->strokes > 0;
        },
        meetingStepBound);
    // After a failed wait picture may be empty or half complete, so the line prints what the last
    // poll found, with 0 for what is absent.
    if (!seen) {
        std::printf("%s does not see %s's picture with a stroke on it (%llu bytes, %u strokes)\n", displayName_.c_str(),
                    sharer.c_str(), static_cast<unsigned long long>(picture ? picture->bytes : 0),
                    picture ? picture->strokes : 0);
        return false;
    }
    std::printf("%s sees %s's picture (%llu bytes) with %u stroke%s on it\n", displayName_.c_str(), sharer.c_str(),
                static_cast<unsigned long long>(picture->bytes), picture->strokes, picture->strokes == 1 ? "" : "s");
    return true;
}

// Three answers: none when the variables are not set and this process is no attendee, true when it
// attended and signed out, false for anything that went wrong on the way.
std::optional<bool> MeetingJob::attendIfAsked(const ClientSession::Company& company) {
    const char* people = std::getenv(meetingPeopleVariable);
    const char* self = std::getenv(meetingSelfVariable);
    if (people == nullptr || self == nullptr) return std::nullopt;
    const auto ids = splitPeople(people);
    // Text that is no number becomes 0 and is refused as the host's place. "-1" turns into a huge
    // unsigned value and fails the range check, so only 1 and 2 pass.
    const std::size_t index = static_cast<std::size_t>(std::atoi(self));
    if (ids.size() != 3 || index == 0 || index >= ids.size()) return false;
    const char* screens = std::getenv(meetingScreensVariable);
    std::optional<std::filesystem::path> folder;
    if (screens != nullptr && *screens != '\0') folder = screens;
    // Each line reaches the host as it is printed, also when the host stops this side.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    AppLoginSession session;
    if (!session.signIn(company)) return false;
    bool attended = false;
    {
        // The inner block ends the job, with its attendance, before the sign-out.
        MeetingJob job(company.account, displayNameOf(ids[index]), folder);
        attended = job.attend(ids, index);
    }
    const bool signedOut = session.signOut();
    return attended && signedOut;
}

// The attendee's half of the script, with self being 1 or 2. Both attendees take the same road up
// to the shared picture; then one raises a hand and stays to the end, while the other watches and
// leaves.
bool MeetingJob::attend(const std::vector<std::string>& ids, std::size_t self) {
    const auto speech = speechFile();
    if (!speech) return false;
    // The voice engine takes the device installed when the kits are readied.
    attendance_.useVoice(*speech, (folder_ / (fileStem_ + "-hears.wav")).string());
    if (!attendance_.ready()) {
        std::printf("the company names no conference site\n");
        return false;
    }
    std::string meetingId, meetingPassword;
    if (!awaitInvitation(ids[0], meetingId, meetingPassword)) return false;
    // The conference screen is held in landscape: the phone is turned before it comes.
    turnToLandscape();
    // "Join" is on the details board that awaitInvitation left open.
    if (!oskit::ui::UITestDriver::tapText("Join") || !attendance_.awaitJoined(meetingStepBound)) {
        std::printf("%s could not join meeting %s\n", displayName_.c_str(), meetingId.c_str());
        return false;
    }
    std::printf("%s joined meeting %s as participant %u\n", displayName_.c_str(), meetingId.c_str(),
                attendance_.selfUid());
    writeScreen("joined");
    const std::string hostName = displayNameOf(ids[0]);
    // The attendee who is not this one: 1 gets the name of 2, and 2 that of 1.
    const std::string otherName = displayNameOf(ids[self == handRaiser ? leaver : handRaiser]);
    for (const std::string& name : {hostName, otherName}) {
        if (!MeetingAttendance::await([&] { return attendance_.rosterEntry(name) != nullptr; }, meetingStepBound)) {
            std::printf("%s does not see %s in the meeting\n", displayName_.c_str(), name.c_str());
            return false;
        }
    }
    if (!meetTheOthers({hostName, otherName})) return false;
    writeScreen("meeting");
    if (!seeTheSharedPicture(hostName)) return false;
    writeScreen("picture");
    // Both attendees follow the same person from here: the hand raiser itself, the leaver the
    // other one.
    const std::string raiserName = self == handRaiser ? displayName_ : otherName;
    if (self == handRaiser) {
        // Once the host silenced everybody, the hand asks for the floor.
        const auto silenced = [&] { return !maySpeak(attendance_.rosterEntry(displayName_)); };
        if (!MeetingAttendance::await(silenced, meetingStepBound) || !ConferenceScreen::raiseHand()) {
            std::printf("%s could not raise a hand\n", displayName_.c_str());
            return false;
        }
        std::printf("%s raises a hand\n", displayName_.c_str());
    }
    // The leaver needs this wait because speech was allowed to all earlier. Without it the next
    // check could pass on that old permission, and the leaver would be gone before the floor was
    // given.
    if (self == leaver) {
        // The floor is given once the hand was seen raised.
        const bool handSeen = MeetingAttendance::await(
            [&] {
                const auto raiser = attendance_.rosterEntry(raiserName);
                return raiser && raiser->IsHandup();
            },
            meetingStepBound);
        if (!handSeen) {
            std::printf("%s did not see %s raise a hand\n", displayName_.c_str(), raiserName.c_str());
            return false;
        }
    }
    // Meaningful only after the waits above: the hand raiser has seen its permission go, the
    // leaver has seen the hand.
    if (!MeetingAttendance::await([&] { return maySpeak(attendance_.rosterEntry(raiserName)); }, meetingStepBound)) {
        std::printf("%s did not see %s get the floor\n", displayName_.c_str(), raiserName.c_str());
        return false;
    }
    if (self == handRaiser) {
        std::printf("%s has the floor\n", displayName_.c_str());
    } else {
        std::printf("%s sees %s have the floor\n", displayName_.c_str(), raiserName.c_str());
    }
    writeScreen("floor");
    // Being given the floor does not switch the audio on by itself here; the host waits to see it
    // enabled.
    if (self == handRaiser && !ConferenceScreen::askToSpeak()) {
        std::printf("%s cannot speak\n", displayName_.c_str());
        return false;
    }
    // Done as soon as it has left. The host notices when the name drops out of its roster and only
    // then ends the meeting.
    if (self == leaver) {
        if (!ConferenceScreen::leave(false, meetingStepBound)) {
            std::printf("%s could not leave\n", displayName_.c_str());
            return false;
        }
        std::printf("%s left the meeting\n", displayName_.c_str());
        return true;
    }
    // Only the hand raiser gets here, and being taken out of the meeting is the sign that the host
    // ended it.
    if (!MeetingAttendance::await([&] { return attendance_.hasLeft(); }, meetingStepBound)) {
        std::printf("%s: the meeting did not end\n", displayName_.c_str());
        return false;
    }
    std::printf("%s: the host ended the meeting\n", displayName_.c_str());
    return true;
}
