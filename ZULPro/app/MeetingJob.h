#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/app/ChildProcess.h"
#include "ZULPro/app/ClientSession.h"
#include "ZULPro/app/ScreenRecorder.h"
#include "ZULPro/app/MeetingAttendance.h"
#include "servers/company/CompanyDirectory.h"

class LoopbackCompany;

// The meeting of the main job on the loopback company, three accounts in three processes, each
// worked through the app's screens as a user works them, signed in on its login board: the first
// creates a meeting on the creation form the Apps tab's meeting application leads to, inviting the
// other two (invitation 609), who find it in the Message tab's meeting list and join it from its
// details; on the conference screen each speaks a sentence spoken by espeak-ng and sends its
// synthetic camera, and prints the level it hears and the video pictures it draws of the others;
// the host shares a picture and draws on it, the second raises a hand and the host gives him the
// floor; the third leaves, and the host ends the meeting. Every step is printed as it happens; the
// exit status is 0 only when every step held on every side.
class MeetingJob {
public:
    // Set in the attendees' processes: the host's user id, and that they are attendees of the job.
    static constexpr const char* HOST_VARIABLE = "ZUL_MEETING_HOST";
    // The line an attendee prints once it listens for the invitation.
    static constexpr const char* LISTENING = "waiting for an invitation from ";

    // The host's side, with the loopback company in this process; with a folder, every side writes
    // its meeting screen there at each step.
    static int runHost(const CompanyDirectory& company, const std::string& password,
                       const std::optional<std::filesystem::path>& screens);
    // When this process was started as an attendee of the job, its side, signed in to the company
    // through the app's login board; none otherwise.
    static std::optional<bool> attendIfAsked(const ClientSession::Company& company);

private:
    MeetingJob(std::string account, std::string displayName, const std::optional<std::filesystem::path>& screens);

    bool hostMeeting(LoopbackCompany& company, const std::string& password);
    bool startAttendee(ChildProcess& attendee, const LoopbackCompany& company, const CompanyDirectory::User& user,
                       const std::string& password);
    // The host's meeting, created on the app's creation form with the invitees; joined on its screen.
    bool createMeeting(const std::vector<std::string>& inviteeIDs);
    // The host's invitation as the app shows it: the meeting list's row, then its details.
    bool awaitInvitation(const std::string& hostID, std::string& meetingId, std::string& meetingPassword);
    // The attendee's side; ids are the job's people, host first, and self this side's place.
    bool attend(const std::vector<std::string>& ids, std::size_t self);
    // Speaks, sends the camera and watches the others until their speech and video have come;
    // prints what was heard and drawn.
    bool meetTheOthers(const std::vector<std::string>& others);
    // Pictures of the participant's video drawn on this side's screen, picked in its video panel.
    bool watchVideoOf(uint16_t uid);
    // The host shares a picture; an attendee waits to see it.
    bool sharePicture();
    bool seeTheSharedPicture(const std::string& sharer);
    // This side's meeting screen as it stands, written for the step when screens are asked for.
    void writeScreen(const std::string& step);
    // The speech file of this side, made by espeak-ng under the job's folder.
    std::optional<std::string> speechFile();

    std::string account_;
    std::string fileStem_;  // the account as this side's files are named
    std::string displayName_;
    std::filesystem::path folder_;
    // The host's: where every side's app has its home, one folder per account.
    std::filesystem::path homes_;
    MeetingAttendance attendance_;
    std::optional<ScreenRecorder> screens_;
};
