/*
 * Takes alice's signed-in app through calls and meetings with bob's process, breaks in on them and
 * checks that the app recovers. SetUp starts the company, a gate before its conference site, a
 * third user who relays orders to bob, then the app and bob. A test brings the app to a step, then
 * calls interrupt and expectAllWellAfter, which waits for the screens to close, undoes the
 * interruption and runs another call and meeting. A fatal assertion leaves just the function it
 * stands in, so callers check HasFatalFailure before going on.
 */
#include "ZULPro/app/tests/InterruptedApp.h"

#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/app/LoginScreen.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/me/SystemSettingBoard_iPhone.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

const char* nameOf(Interruption interruption)
{
    switch (interruption) {
    case Interruption::signedInElsewhere: return "signedInElsewhere";
    case Interruption::logOut: return "logOut";
    case Interruption::appEnd: return "appEnd";
    case Interruption::peerLost: return "peerLost";
    case Interruption::conferenceUnreachable: return "conferenceUnreachable";
    }
    return "?";
}

namespace interrupted_app {

using oskit::ui::UITestDriver;

// The Me tab, whose settings hold Log Out.
constexpr std::size_t kMeTab = 3;

}  // namespace interrupted_app

using namespace interrupted_app;

void InterruptedApp::SetUp()
{
    SignedInApp::SetUp();
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    // Every side reaches the site through the gate: the site answers those who name the gate.
    gate = std::make_unique<SiteGate>(company.conferenceSite().port());
    company.conferenceSite().setSiteKey(gate->siteName());
    company.messaging().setAnnouncedConferenceSite(gate->siteName(), company.directory().conferenceSitePassword);
    // Earlier talk that puts each on the other's conversation list.
    company.messaging().postMessage(kBob, kAlice, "shall we talk?");
    company.messaging().postMessage(kAlice, kBob, "any time");
    // Carol carries the orders to bob, so they still reach him while alice is signed out or her
    // app has ended.
    director.emplace(company.host(), company.port());
    ASSERT_EQ(director->signIn("carol", "demo", company.directory().domain, "1").cmdStatus, 0);
    launchSignedIn(company.host(), std::to_string(company.port()), company.directory().domain, "alice");
    if (HasFatalFailure()) return;
    startBob();
}

// Bob is asked to quit and must exit with 0. He goes before the base class tears down the rest.
void InterruptedApp::TearDown()
{
    if (bob && tellBob("quit")) {
        EXPECT_EQ(bob->finish(), 0) << bob->output();
    }
    bob.reset();
    SignedInApp::TearDown();
}

// Also used to replace a killed bob. The variable hands him host, port and domain, parted by
// spaces, and the wait for "ready" keeps orders from being sent before he can take them.
void InterruptedApp::startBob()
{
    bob = std::make_unique<PeerProcess>(
        "InterruptionPeer.ServesTheTables",
        std::vector<std::string>{std::string(kPeerVariable) + "=" + company.host() + " " +
                                 std::to_string(company.port()) + " " + company.directory().domain});
    ASSERT_TRUE(runUntil([&] { return bob->waitForLine("ready", 0); })) << bob->output();
}

// Sends bob an order through carol and waits for his answer in his output. Each order has its own
// number: the third, "ring", goes out as "#3: ring" and is answered by a line with "#3: ok" or
// another word for failure. The count runs on when bob is restarted, so an old answer is not taken
// for a new one.
bool InterruptedApp::tellBob(const std::string& what, std::int64_t stepMs, std::string* said)
{
    const std::string tag = "#" + std::to_string(++told_) + ":";
    const auto relayed = director->ask(testkit::CompanyPeer::frame(
        XJCmdCode::CMD_AV(), {}, {{"user", kBob}, {"platform", "4"}}, tag + " " + what));
    if (!relayed || !runUntil([&] { return bob->waitForLine(tag, 0); }, stepMs)) {
        ADD_FAILURE() << "bob did not answer " << what << "\n" << bob->output();
        return false;
    }
    const std::string out = bob->output();
    const std::size_t at = out.find(tag);
    // Skips the tag and the space after it and stops at the line's end: "#3: ok hello" gives "ok
    // hello".
    const std::string line = out.substr(at + tag.size() + 1, out.find('\n', at) - at - tag.size() - 1);
    if (line.rfind("ok", 0) != 0) {
        ADD_FAILURE() << "bob could not " << what << ": " << line << "\n" << out;
        return false;
    }
    // Drops "ok" and its space, so "ok hello" says "hello" and a bare "ok" says nothing.
    if (said) *said = line.size() > 3 ? line.substr(3) : "";
    return true;
}

bool InterruptedApp::inCall() const
{
    return AppBoard_iPhone::sharedInstance()->isMultiMediaChat();
}

// Returns once the interruption is set off, not once the app has dealt with it;
// settlesWithNothingOpen waits for that.
void InterruptedApp::interrupt(Interruption interruption)
{
    switch (interruption) {
    case Interruption::signedInElsewhere:
        // This second sign-in of alice is held until recoverFrom has her app signed in again.
        elsewhere.emplace(company.host(), company.port());
        ASSERT_EQ(elsewhere->signIn("alice", "demo", company.directory().domain, "4").cmdStatus, 0);
        ASSERT_TRUE(runUntil([] { return UITestDriver::findViewWithText("Your account was forced offline by PC"); }));
        ASSERT_TRUE(UITestDriver::tapText("OK"));
        break;
    case Interruption::logOut: {
        // The Me tab's settings, under the call's or meeting's screen, log out.
        auto* me = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers().at(kMeTab).get());
        ASSERT_NE(me, nullptr);
        auto settings = oskit::board::Board::board<SystemSettingBoard_iPhone>();
        me->pushBoard_animated(settings, false);
        settings->view();
        settings->logOut();
        break;
    }
    case Interruption::appEnd:
        // As the app's process ends: its boards, screens and window go, and with them its session
        // at the company.
        AppBoard_iPhone::reset();
        AppDelegate::reset();
        oskit::ui::UIApplication::sharedApplication().reset();
        XJIM::getInstance().logout();
        // Tells settlesWithNothingOpen that there are no screens left to look at; recoverFrom
        // clears it before the relaunch.
        appEnded_ = true;
        break;
    case Interruption::peerLost:
        bob->kill();
        break;
    case Interruption::conferenceUnreachable:
        gate->setRefusing(true);
        company.meetingServers().Stop();
        break;
    }
}

bool InterruptedApp::settlesWithNothingOpen()
{
    if (appEnded_) {
        // Whatever the app left queued runs, on nothing of it.
        settle(5000);
        return true;
    }
    // A meeting that goes on without the peer is left as its user leaves it.
    if (ConferenceScreen::shown()) {
        // The interruption may have hit while joining, so the app gets up to five seconds to come
        // in before it is asked to leave. If it never comes in, the meeting's screen has to close
        // without that.
        AppWait::until([] { return inConference(); }, std::chrono::seconds(5));
        if (inConference()) ConferenceScreen::leave(true, kMeetingStepBound);
    }
    // Alerts are answered at each check, as one may come up at any point of the wait.
    return runUntil([&] {
        answerAlertAsAUser();
        return !callScreen() && !ConferenceScreen::shown() && !inCall();
    });
}

void InterruptedApp::recoverFrom(Interruption interruption)
{
    switch (interruption) {
    case Interruption::signedInElsewhere:
    case Interruption::logOut: {
        ASSERT_TRUE(runUntil([] { return LoginScreen::shown() != nullptr; }));
        // Counted before the login is tapped, so that an earlier sign-in does not pass for this
        // one: with one counted here, the wait is for a second.
        const std::size_t signedIn = posted.count(XJActions::ACTION_LOGIN_OK());
        ASSERT_TRUE(LoginScreen::typeAccount(*LoginScreen::shown(), "alice", "demo") && UITestDriver::tapText("Login"));
        ASSERT_TRUE(runUntil([&] {
            return posted.count(XJActions::ACTION_LOGIN_OK()) > signedIn && !root().presentedViewController();
        }));
        settle(1000);
        elsewhere.reset();
        break;
    }
    case Interruption::appEnd:
        appEnded_ = false;
        launchSignedIn(company.host(), std::to_string(company.port()), company.directory().domain, "alice");
        break;
    case Interruption::peerLost:
        startBob();
        break;
    case Interruption::conferenceUnreachable:
        gate->setRefusing(false);
        break;
    }
}

// The order matters: the app must close its screens while the interruption still holds, before
// recoverFrom lifts it.
void InterruptedApp::expectAllWellAfter(Interruption interruption)
{
    ASSERT_TRUE(settlesWithNothingOpen()) << "a screen stays open: call " << (callScreen() != nullptr)
                                          << ", meeting " << (ConferenceScreen::shown() != nullptr) << ", in call "
                                          << inCall();
    // A killed bob cannot answer an order; the others need him done with the old call or meeting
    // before the next.
    if (interruption != Interruption::peerLost) {
        ASSERT_TRUE(tellBob("settle"));
    }
    recoverFrom(interruption);
    if (HasFatalFailure()) return;
    // The meeting's boards go as the user backs out of them; the phone is held upright.
    putAwayMeetingBoards();
    EXPECT_FALSE(callScreen());
    EXPECT_FALSE(ConferenceScreen::shown());
    EXPECT_FALSE(inCall());
    nextCallWorks();
    if (HasFatalFailure()) return;
    nextMeetingWorks();
}

void InterruptedApp::callBob()
{
    openChatFromTheList(kBobName);
    tapVideoCall();
    ASSERT_NE(callScreen(), nullptr);
    // A call screen that closes early ends the wait too, so a failed call shows at the next
    // assertion with its tip.
    ASSERT_TRUE(runUntil([&] { return !callScreen() || callScreen()->avCmd(); })) << callTip();
    ASSERT_NE(callScreen(), nullptr) << callTip();
    ASSERT_TRUE(tellBob("ring"));
}

void InterruptedApp::bobCalls()
{
    ASSERT_TRUE(tellBob("call"));
    ASSERT_TRUE(runUntil([&] {
        return callScreen() && callScreen()->toolBar() &&
               callScreen()->toolBar()->state() == RealtimeToolBarCell::kStateRinging;
    }));
    settle(500);
}

void InterruptedApp::answer()
{
    ASSERT_NE(callScreen(), nullptr);
    ASSERT_TRUE(UITestDriver::tap(*callScreen()->toolBar()->answer()));
    // Joining must have begun by the time the tap returns, so an interruption right after this
    // lands while it is under way.
    ASSERT_TRUE(callScreen()->bJoinConf());
}

void InterruptedApp::awaitTalk()
{
    ASSERT_TRUE(runUntil([&] { return !callScreen() || callScreen()->bOtherJoinConf(); }));
    ASSERT_NE(callScreen(), nullptr) << records(kBob).back();
}

// Waits just until the app is out of the conference, not until the call screen has gone, so that
// an interruption can land in the leaving.
void InterruptedApp::hangUp()
{
    ASSERT_NE(callScreen(), nullptr);
    ASSERT_TRUE(UITestDriver::tap(*callScreen()->toolBar()->cancel()));
    ASSERT_TRUE(runUntil([&] { return !callScreen() || !callScreen()->bJoinConf(); }));
}

void InterruptedApp::createMeeting(const std::string& topic)
{
    ASSERT_TRUE(SignedInApp::createMeeting(topic, {kBob}));
}

void InterruptedApp::openBobsInvitation(const std::string& topic)
{
    // Bob must be hosting before alice can open an invitation of his.
    ASSERT_TRUE(tellBob("host " + topic));
    ASSERT_TRUE(openInvitation(kBob, topic));
}

void InterruptedApp::join()
{
    ASSERT_TRUE(tapJoin());
    // The flag is checked without a wait: it has to be up as soon as joining starts.
    ASSERT_TRUE(inCall());
}

void InterruptedApp::awaitJoined()
{
    ASSERT_TRUE(awaitInConference());
}

void InterruptedApp::sharePicture()
{
    const auto orange = oskit::ui::UIColor::colorWithRed_green_blue_alpha(1, 0.55, 0, 1);
    ASSERT_TRUE(ConferenceScreen::sharePicture(oskit::ui::UIImage::imageWithColor(orange, {800, 600}), kMeetingStepBound));
}

void InterruptedApp::startLeaving()
{
    ASSERT_TRUE(ConferenceScreen::startLeaving(true, kMeetingStepBound));
}

void InterruptedApp::nextCallWorks()
{
    SCOPED_TRACE("the next call");
    callBob();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(tellBob("answer"));
    awaitTalk();
    if (HasFatalFailure()) return;
    // Unlike hangUp, this goes on to wait for the screen itself to go, as the call has to end
    // completely.
    ASSERT_TRUE(UITestDriver::tap(*callScreen()->toolBar()->cancel()));
    ASSERT_TRUE(runUntil([&] { return !callScreen(); }));
    ASSERT_TRUE(tellBob("settle"));
    EXPECT_FALSE(inCall());
    closeChat();
}

void InterruptedApp::nextMeetingWorks()
{
    SCOPED_TRACE("the next meeting");
    // The counter gives each meeting of a test a topic of its own, "Next 1" and then "Next 2".
    createMeeting("Next " + std::to_string(++meetings_));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(awaitInConference());
    ASSERT_TRUE(ConferenceScreen::leave(true, kMeetingStepBound));
    ASSERT_TRUE(runUntil([&] { return !inCall(); }));
    putAwayMeetingBoards();
}
