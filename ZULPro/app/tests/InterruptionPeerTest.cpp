// Bob's app as the peer of the interruption tables, in a process of its own: signed in to the
// company the table names, it does what carol's client tells it through the company ("#<n>: ring",
// ...) and prints "#<n>: ok" once done, "#<n>: failed <why>" when not. Its clock stands while it
// waits to be told and moves while it acts.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "ZULPro/app/tests/InterruptedApp.h"
#include "testing/PeerProcess.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"

namespace interruption_peer {

using oskit::ui::UITestDriver;

class InterruptionPeer : public SignedInApp {
protected:
    void SetUp() override
    {
        SignedInApp::SetUp();
        const char* company = std::getenv(interrupted_app::kPeerVariable);
        std::istringstream fields(company ? company : "");
        std::string host, port, domain;
        if (!(fields >> host >> port >> domain)) GTEST_SKIP() << "run as the peer of the interruption tables only";
        launchSignedIn(host, port, domain, "bob");
        // The app takes the login in half a second later and then loads its Apps page again with a
        // new token: all of that is done before bob is told anything, as his clock stands meanwhile.
        ASSERT_TRUE(AppWait::until(
            [&] {
                return LoginModel::sharedInstance()->loginInfo() && root().webBoard() && root().webBoard()->isLoad();
            },
            kMeetingStepBound));
        oskit::NotificationCenter::defaultCenter().addObserver(
            this, XJActions::ACTION_NOTIFY_AVCMD_DONE(), nullptr, [this](const oskit::Notification& notification) {
                const auto* values = std::any_cast<std::map<std::string, std::any>>(&notification.object);
                const auto body = values ? values->find("body") : std::map<std::string, std::any>::const_iterator();
                if (!values || body == values->end()) return;
                if (const auto* text = std::any_cast<std::string>(&body->second)) told.push_back(*text);
            });
        PeerProcess::report("ready");
    }
    void TearDown() override
    {
        oskit::NotificationCenter::defaultCenter().removeObserver(this);
        SignedInApp::TearDown();
    }

    // Does what it was told; empty when done, else why not.
    std::string act(const std::string& verb, const std::string& argument)
    {
        if (verb == "ring") return ringing() ? "" : "no call rings";
        if (verb == "answer") return answer();
        if (verb == "call") return call();
        if (verb == "settle") return settled() ? "" : "a screen stays open";
        if (verb == "host") return host(argument);
        if (verb == "join") return join(argument);
        return "unknown " + verb;
    }

    bool ringing()
    {
        return runUntil([&] {
            auto* call = callScreen();
            return call && call->toolBar() && call->toolBar()->state() == RealtimeToolBarCell::kStateRinging &&
                   !call->toolBar()->answer()->isHidden();
        });
    }

    std::string answer()
    {
        if (!ringing()) return "no call rings";
        settle(500);
        if (!UITestDriver::tap(*callScreen()->toolBar()->answer())) return "the answer button takes no tap";
        return runUntil([&] { return !callScreen() || callScreen()->bOtherJoinConf(); }) && callScreen()
                   ? ""
                   : "the talk did not start";
    }

    std::string call()
    {
        openChatFromTheList(interrupted_app::kAliceName);
        if (HasFatalFailure()) return "no chat with alice";
        tapVideoCall();
        if (HasFatalFailure()) return "no call screen";
        return runUntil([&] { return !callScreen() || callScreen()->avCmd(); }) && callScreen() ? "" : "no call went out";
    }

    // Lets whatever is on the screen end as it does by itself, the user answering alerts; a
    // meeting still held is ended.
    bool settled()
    {
        if (ConferenceScreen::shown() && inConference()) ConferenceScreen::leave(true, kMeetingStepBound);
        const bool ended = runUntil([&] {
            answerAlertAsAUser();
            return !callScreen() && !ConferenceScreen::shown() && !root().isMultiMediaChat();
        });
        if (!ended) return false;
        if (chat()) closeChat();
        putAwayMeetingBoards();
        return true;
    }

    std::string host(const std::string& topic)
    {
        if (!createMeeting(topic, {interrupted_app::kAlice})) return "the meeting was not created";
        return awaitInConference() ? "" : "the host is not in the meeting";
    }

    // Alice's meeting of the topic, joined from its invitation.
    std::string join(const std::string& topic)
    {
        if (!openInvitation(interrupted_app::kAlice, topic)) {
            std::string stored;
            for (const auto& record : MeetingModel::storedInvitations("MeetReq")) stored += " " + record->subject;
            auto* messages = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers().front().get());
            return "no invitation to " + topic + " (stored:" + stored + "; shown: " +
                   (messages && messages->topBoard() ? messages->topBoard()->className() : "nothing") + ", tab " +
                   std::to_string(root().selectedIndex()) + ")";
        }
        if (!tapJoin()) return "no Join button";
        return awaitInConference() ? "" : "not in the meeting";
    }

    std::deque<std::string> told;
    NetworkTimedClockScope networkTime{kNetworkTimeLead};
};

TEST_F(InterruptionPeer, ServesTheTables)
{
    for (;;) {
        // Bounded, so that a peer whose table ended without a word does not live on.
        for (int wait = 0; wait < 5 && told.empty(); ++wait) runUntil([&] { return !told.empty(); }, 0);
        ASSERT_FALSE(told.empty()) << "told nothing";
        std::istringstream words(told.front());
        told.pop_front();
        std::string tag, verb, argument;
        words >> tag >> verb;
        std::getline(words >> std::ws, argument);
        if (verb == "quit") {
            PeerProcess::report(tag + " ok");
            return;
        }
        const std::string failure = act(verb, argument);
        PeerProcess::report(tag + (failure.empty() ? " ok" : " failed " + failure));
    }
}

}  // namespace interruption_peer
