#pragma once
// Alice's app, in this process on the loopback company, taken to a step of a call or a meeting and
// interrupted there, as a user's day interrupts it: the account signed in elsewhere, Log Out from
// the settings, the app's end, the peer's connection lost, the conference servers unreachable.
// Bob's app runs in a process of its own (InterruptionPeer), told what to do by carol's bare
// client through the company. The company's conference site sits behind a gate that can hold or
// refuse its answers. The app's clock is virtual and moves as it waits; bob's and the company's
// answers are waited for with a bound.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <optional>
#include <string>

#include "ZULPro/app/tests/SignedInApp.h"
#include "servers/LoopbackCompany.h"
#include "testing/NetworkTimedClock.h"
#include "testing/PeerProcess.h"
#include "testing/conference/SiteGate.h"
#include "testing/messaging/CompanyPeer.h"

enum class Interruption { signedInElsewhere, logOut, appEnd, peerLost, conferenceUnreachable };

const char* nameOf(Interruption interruption);
inline void PrintTo(Interruption interruption, std::ostream* out) { *out << nameOf(interruption); }

namespace interrupted_app {

constexpr const char* kPeerVariable = "ZUL_INTERRUPTION_PEER";  // "host port domain" of the company
constexpr const char* kAlice = "10001";
constexpr const char* kBob = "10002";
constexpr const char* kAliceName = "Alice Archer";
constexpr const char* kBobName = "Bob Baker";
// The app's date a minute ahead of the company's, so that what it writes is newer than what the
// company posted before.
constexpr std::int64_t kNetworkTimeLead = 60'000'000;

}  // namespace interrupted_app

using interrupted_app::kNetworkTimeLead;

class InterruptedApp : public SignedInApp {
protected:
    void SetUp() override;
    void TearDown() override;

    // Bob's app, started (again) and signed in.
    void startBob();
    // Tells bob's app to do something ("ring", "answer", "call", "settle", "host <topic>",
    // "end-meeting"); true once it says it did. This app runs meanwhile, its clock moving `stepMs` a
    // turn. What bob answered after "ok" goes to `said`.
    bool tellBob(const std::string& what, std::int64_t stepMs = 20, std::string* said = nullptr);

    void interrupt(Interruption interruption);
    // Runs the app, as a user who answers what it asks with its first button, until neither a call
    // nor a meeting screen is shown and the app is no longer in a call.
    bool settlesWithNothingOpen();
    // Signs in again, starts the app or bob's again, makes the conference servers reachable again.
    void recoverFrom(Interruption interruption);
    // The checks every interruption ends with: no screen left open, the in-call flag cleared, bob
    // idle, and the next call and the next meeting work.
    void expectAllWellAfter(Interruption interruption);

    // Alice calls bob from the chat and waits until he rings.
    void callBob();
    // Bob calls alice: her screen rings.
    void bobCalls();
    void answer();
    void awaitTalk();
    // Alice hangs up and the screen leaves the conference; the screen's end still to come.
    void hangUp();

    // The host's road to a new meeting with bob invited, up to the conference screen.
    void createMeeting(const std::string& topic);
    // Bob hosts a meeting with alice invited: her Message tab's meeting list and the invitation's
    // details, up to its Join button.
    void openBobsInvitation(const std::string& topic);
    void join();
    void awaitJoined();
    void sharePicture();
    // The settings panel's leave, tapped, without waiting for the screen to go.
    void startLeaving();

    void nextCallWorks();
    void nextMeetingWorks();

    bool inCall() const;

    // The app's date keeps in step with the company's while its timers jump ahead.
    NetworkTimedClockScope networkTime{kNetworkTimeLead};
    LoopbackCompany company;
    std::unique_ptr<SiteGate> gate;
    std::optional<testkit::CompanyPeer> director;  // carol's bare client, which tells bob
    std::unique_ptr<PeerProcess> bob;
    std::optional<testkit::CompanyPeer> elsewhere;  // alice's account signed in on another phone
    int told_ = 0;
    int meetings_ = 0;
    bool appEnded_ = false;
};
