#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CreateMeetBoard_iPhone;
class MeetingModel;
class XJOrganizationsBoard_iPhone;
namespace oskit::board {
class BoardStack;
}

// The host's way to a new meeting in the signed-in app, as a user takes it: the Apps tab's page,
// its "Video Meeting" application (the page calls the app, which opens the meeting list), the
// list's "Create", the form's topic typed, "Invite" and the invitees ticked in the organisation
// picker, the device turned to landscape and the form's create button tapped. The form creates
// the meeting through the conference UI kit, whose screen comes over the app; once the kit reports
// the meeting created, the form invites (609) and stores the meeting's record. Main thread only.
class MeetingCreationRoad {
public:
    using Bound = std::chrono::milliseconds;

    // Opens the form from the Apps tab's meeting application and the meeting list, fills it in,
    // taps its create button and waits for the conference screen; each screen within the bound.
    // False, with the step that failed, when a screen did not come or did not take a tap.
    bool create(const std::string& topic, const std::vector<std::string>& inviteeIDs, Bound bound);
    // The record the form stored for the new meeting once the kit reported it created, within the
    // bound; none when it did not come.
    std::shared_ptr<MeetingModel> awaitStoredMeeting(Bound bound);
    // Which step failed, for the caller's line; empty while none did.
    const std::string& failedStep() const { return failedStep_; }

private:
    bool fail(const std::string& step);
    bool openMeetingList(oskit::board::BoardStack& apps, Bound bound);
    CreateMeetBoard_iPhone* openForm(oskit::board::BoardStack& apps, Bound bound);
    bool chooseInvitees(oskit::board::BoardStack& apps, const std::vector<std::string>& inviteeIDs, Bound bound);
    bool tickInvitee(XJOrganizationsBoard_iPhone& picker, const std::string& userID);
    bool tapCreate(oskit::board::BoardStack& apps, CreateMeetBoard_iPhone& form, Bound bound);

    std::string topic_;
    // The meetings stored before the form's create button was tapped, by guid.
    std::set<std::string> storedBefore_;
    std::string failedStep_;
};
