// One-to-one calls in the app, headless over real sockets against the loopback company, alice in
// this process and bob's app in a process of its own: alice calls bob from the chat's grid, bob's
// conversation list rings and he answers on the toolbar, they talk for ten seconds on their
// clocks and bob hangs up; then a call he declines and one that finds him calling carol. Each side
// keeps the call's record in the chat and on the conversation list, and every screen passed
// through is drawn and checked where a fault would show.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "ZULPro/app/ScreenRecorder.h"
#include "ZULPro/app/tests/SignedInApp.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/cells/AVChatCell_iPhone.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "servers/LoopbackCompany.h"
#include "testing/PeerProcess.h"

namespace call_end_to_end_test {

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::UITestDriver;
using oskit::ui::UIViewController;

constexpr const char* kPeerVariable = "ZUL_APP_CALL_PEER";  // "host port domain" of the company
constexpr const char* kAliceName = "Alice Archer";
constexpr const char* kBobName = "Bob Baker";
constexpr const char* kCarolName = "Carol Chen";
constexpr std::uint32_t kAnswerGreen = 0x2DBE60, kHangUpRed = 0xE5412D;

CGRect onScreen(const oskit::ui::UIView& view) { return view.convertRect_toView(view.bounds(), nullptr); }

// Whether the screen shows the colour just inside the left edge of the button, clear of its title.
bool buttonDrawnIn(const oskit::ui::UIImage& screen, const oskit::ui::UIView& button, std::uint32_t rgb)
{
    const CGRect place = onScreen(button);
    const CGPoint inside{place.minX() + 5, place.midY()};
    return screen_pixels::sameColour(screen_pixels::colourAt(screen, inside), oskit::ui::UIColor::colorWithRGBHex(rgb));
}

// Pixels of the call record's red title within the area of the screen.
int redIn(const oskit::ui::UIImage& screen, CGRect area)
{
    int red = 0;
    for (double y = area.minY(); y < area.maxY(); y += 0.5) {
        for (double x = area.minX(); x < area.maxX(); x += 0.5) {
            const auto rgb = screen_pixels::colourAt(screen, {x, y}).rgbHex();
            red += ((rgb >> 16) & 0xFF) > 0xD0 && ((rgb >> 8) & 0xFF) < 0x70 && (rgb & 0xFF) < 0x70 ? 1 : 0;
        }
    }
    return red;
}

// One signed-in app of the loopback company, its clock moved only as the test says, whose screens
// are drawn where a fault would show.
class CallingApp : public SignedInApp {
protected:
    // The call records of the chat on the screen, their titles in order, each checked drawn.
    std::vector<std::string> drawnCallRecords(const std::string& step)
    {
        const auto screen = screens.capture(step);
        std::vector<std::string> titles;
        if (!screen) return titles;
        for (auto* view : UITestDriver::findViewsOfClass("AVChatCell_iPhone")) {
            auto* cell = dynamic_cast<AVChatCell_iPhone*>(view);
            if (!cell || cell->isHidden()) continue;
            const std::string title = cell->button()->currentTitle();
            EXPECT_GT(redIn(*screen, onScreen(*cell->button()->titleLabel())), 20) << step << ": " << title << " is drawn";
            titles.push_back(title);
        }
        return titles;
    }

    ScreenRecorder screens{std::filesystem::path(testing::TempDir()) /
                           ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Bob's app, run only as the peer of the tests below.
class BobsApp : public CallingApp {
protected:
    void SetUp() override
    {
        CallingApp::SetUp();
        const char* company = std::getenv(kPeerVariable);
        std::istringstream fields(company ? company : "");
        std::string host, port, domain;
        if (!(fields >> host >> port >> domain)) GTEST_SKIP() << "run as the peer of an app call only";
        launchSignedIn(host, port, domain, "bob");
        oskit::NotificationCenter::defaultCenter().addObserver(this, XJActions::ACTION_NOTIFY_AVCMD_DONE(), nullptr,
                                                               [this](const oskit::Notification&) { ++toldByAlice; });
        PeerProcess::report("ready");
    }
    void TearDown() override
    {
        oskit::NotificationCenter::defaultCenter().removeObserver(this);
        CallingApp::TearDown();
    }

    // The conversation list rings: the call screen with answer and refuse drawn.
    void awaitRinging(const std::string& step)
    {
        ASSERT_TRUE(runUntil([&] { return callScreen() != nullptr; }));
        settle(500);
        auto* call = callScreen();
        ASSERT_NE(call, nullptr);
        const auto ringing = screens.capture(step);
        ASSERT_NE(ringing, nullptr);
        EXPECT_EQ(call->toolBar()->state(), RealtimeToolBarCell::kStateRinging);
        EXPECT_TRUE(buttonDrawnIn(*ringing, *call->toolBar()->answer(), kAnswerGreen)) << "answer";
        EXPECT_TRUE(buttonDrawnIn(*ringing, *call->toolBar()->reject(), kHangUpRed)) << "refuse";
        EXPECT_TRUE(call->toolBar()->cancel()->isHidden()) << "no hang-up while ringing";
        PeerProcess::report("ringing " + call->statusTitleLabel()->text());
    }

    void reportRecords(const std::string& step)
    {
        for (const auto& record : records("10001")) PeerProcess::report("record " + record);
        openChatFromTheList(kAliceName);
        for (const auto& title : drawnCallRecords(step)) PeerProcess::report("cell " + title);
        closeChat();
        PeerProcess::report("list " + listLine(kAliceName));
    }

    int toldByAlice = 0;
};

TEST_F(BobsApp, AnswersTalksTenSecondsAndHangsUp)
{
    awaitRinging("bob-ringing");
    auto* call = callScreen();
    ASSERT_TRUE(UITestDriver::tap(*call->toolBar()->answer()));
    ASSERT_TRUE(runUntil([&] { return call->bOtherJoinConf(); }));
    PeerProcess::report("talking");
    // The ten seconds are counted once alice's screen talks too: until then the clock stands.
    ASSERT_TRUE(runUntil([&] { return toldByAlice > 0; }, 0));
    for (int second = 0; second < 12 && call->getTalkTime() < 10; ++second) settle(1000);
    const auto talking = screens.capture("bob-talking");
    ASSERT_NE(talking, nullptr);
    EXPECT_EQ(call->toolBar()->duration()->text(), "00:10");
    EXPECT_TRUE(buttonDrawnIn(*talking, *call->toolBar()->cancel(), kHangUpRed)) << "hang up";
    EXPECT_TRUE(call->toolBar()->answer()->isHidden());
    ASSERT_TRUE(UITestDriver::tap(*call->toolBar()->cancel()));
    PeerProcess::report("hung up");
    ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr; }));
    reportRecords("bob-chat-after-talk");
    PeerProcess::report("done");
}

TEST_F(BobsApp, DeclinesThenIsBusyCallingCarol)
{
    awaitRinging("bob-ringing");
    ASSERT_TRUE(UITestDriver::tap(*callScreen()->toolBar()->reject()));
    ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr; }));
    reportRecords("bob-chat-after-declining");

    openChatFromTheList(kCarolName);
    tapVideoCall();
    ASSERT_NE(callScreen(), nullptr);
    PeerProcess::report("calling carol");
    // Alice's call finds him busy: it never rings here, and his own call goes on.
    ASSERT_TRUE(runUntil([&] { return toldByAlice > 0; }));
    ASSERT_NE(callScreen(), nullptr);
    EXPECT_EQ(callScreen()->user()->name(), kCarolName);
    screens.capture("bob-calling-carol");
    ASSERT_TRUE(UITestDriver::tap(*callScreen()->toolBar()->cancel()));
    ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr; }));
    closeChat();
    for (const auto& record : records("10001")) PeerProcess::report("record " + record);
    PeerProcess::report("done");
}

// Alice's side, with the loopback company in this process.
class CallEndToEndTest : public CallingApp {
protected:
    void SetUp() override
    {
        CallingApp::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        // Earlier talk that puts the people on each one's conversation list.
        company.messaging().postMessage("10002", "10001", "shall we talk?");
        company.messaging().postMessage("10003", "10002", "call me when you can");
        launchSignedIn(company.host(), std::to_string(company.port()), company.directory().domain, "alice");
    }

    std::unique_ptr<PeerProcess> startBob(const std::string& testCase)
    {
        auto bob = std::make_unique<PeerProcess>(
            "BobsApp." + testCase, std::vector<std::string>{std::string(kPeerVariable) + "=" + company.host() + " " +
                                                            std::to_string(company.port()) + " " +
                                                            company.directory().domain});
        EXPECT_TRUE(untilBobSays(*bob, "ready")) << bob->output();
        return bob;
    }

    // Runs this app until bob's prints the line; with `stepMs` 0 this app's clock stands meanwhile.
    bool untilBobSays(PeerProcess& bob, const std::string& text, std::int64_t stepMs = 20)
    {
        return runUntil([&] { return bob.waitForLine(text, 0); }, stepMs);
    }

    // Tells bob's app over the company, as a call command only he acts on.
    void tellBob()
    {
        auto bob = std::make_shared<XJUser>();
        bob->setID("10002");
        bob->setName(kBobName);
        bob->setSsid(company.directory().serverId);
        ASSERT_EQ(XJIM::getInstance().sendAVCMD_withPlatfrom_andBody(bob, "4", "go on"), XJIM::NO_ERR());
    }

    // Alice calls bob from the chat: her screen calls out, its cancel drawn.
    void callBobFromTheChat(const std::string& step)
    {
        openChatFromTheList(kBobName);
        tapVideoCall();
        auto* call = callScreen();
        ASSERT_NE(call, nullptr);
        EXPECT_TRUE(call->isCreate());
        const auto calling = screens.capture(step);
        ASSERT_NE(calling, nullptr);
        EXPECT_EQ(call->statusTitleLabel()->text(), "Calling...");
        EXPECT_TRUE(buttonDrawnIn(*calling, *call->toolBar()->cancel(), kHangUpRed)) << "cancel";
        EXPECT_TRUE(call->toolBar()->answer()->isHidden());
    }

    // The call's refusal on alice's screen, its record, and the screen gone.
    void expectRefused(const std::string& text, const std::string& step, PeerProcess& bob)
    {
        ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr || callTip() == text; })) << bob.output();
        ASSERT_EQ(callTip(), text) << ::testing::PrintToString(records("10002")) << bob.output();
        const auto refused = screens.capture(step);
        ASSERT_NE(refused, nullptr);
        EXPECT_NE(UITestDriver::findViewWithText(text), nullptr);
        ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr; }));
    }

    LoopbackCompany company;
};

TEST_F(CallEndToEndTest, AliceCallsBobFromTheChatHeAnswersTalksTenSecondsAndHangsUpBothKeepTheRecord)
{
    auto bob = startBob("AnswersTalksTenSecondsAndHangsUp");
    callBobFromTheChat("alice-calling");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(untilBobSays(*bob, std::string("ringing ") + kAliceName + ":invite you to video chat")) << bob->output();
    ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr || callScreen()->bOtherJoinConf(); })) << bob->output();
    auto* call = callScreen();
    ASSERT_NE(call, nullptr) << ::testing::PrintToString(records("10002")) << bob->output();
    // Both screens talk; then alice's clock runs the ten seconds and she tells bob to run his.
    ASSERT_TRUE(untilBobSays(*bob, "talking", 0)) << bob->output();
    for (int second = 0; second < 12 && call->getTalkTime() < 10; ++second) settle(1000);
    const auto talking = screens.capture("alice-talking");
    ASSERT_NE(talking, nullptr);
    EXPECT_EQ(call->toolBar()->state(), RealtimeToolBarCell::kStateTalking);
    EXPECT_EQ(call->toolBar()->duration()->text(), "00:10");
    EXPECT_TRUE(buttonDrawnIn(*talking, *call->toolBar()->cancel(), kHangUpRed)) << "hang up";
    EXPECT_FALSE(buttonDrawnIn(*talking, *call->toolBar()->cancel(), kAnswerGreen));
    EXPECT_EQ(call->toolBar()->cancel()->currentTitle(), "Hang up");
    tellBob();

    // Bob hangs up; alice's clock moves only in small steps until her screen ends the call, so
    // that her counter has no second more to count.
    ASSERT_TRUE(untilBobSays(*bob, "hung up", 0)) << bob->output();
    ASSERT_TRUE(runUntil([&] { return !records("10002").empty(); }, 5)) << bob->output();
    EXPECT_EQ(records("10002"), std::vector<std::string>{"in Call duration 00:10"});
    ASSERT_TRUE(runUntil([&] { return callScreen() == nullptr; }));
    ASSERT_TRUE(untilBobSays(*bob, "done")) << bob->output();
    EXPECT_EQ(bob->finish(), 0) << bob->output();

    EXPECT_EQ(drawnCallRecords("alice-chat-after-talk"), std::vector<std::string>{"Call duration 00:10"});
    closeChat();
    EXPECT_TRUE(runUntil([&] { return listLine(kBobName) == "[Video chat]"; }, 100)) << listLine(kBobName);
    screens.capture("alice-list-after-talk");
    // Bob's side agrees on the outcome and the length.
    const std::string out = bob->output();
    EXPECT_NE(out.find("record in Call duration 00:10"), std::string::npos) << out;
    EXPECT_NE(out.find("cell Call duration 00:10"), std::string::npos) << out;
    EXPECT_NE(out.find("list [Video chat]"), std::string::npos) << out;
}

TEST_F(CallEndToEndTest, BobDeclinesAliceCallAndThenIsBusyCallingCarol)
{
    auto bob = startBob("DeclinesThenIsBusyCallingCarol");
    callBobFromTheChat("alice-calling");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(untilBobSays(*bob, "ringing ")) << bob->output();
    expectRefused("He declined your call invitation", "alice-declined", *bob);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(untilBobSays(*bob, "list ")) << bob->output();

    ASSERT_TRUE(untilBobSays(*bob, "calling carol")) << bob->output();
    tapVideoCall();
    expectRefused("The subscriber you dialed is busy now", "alice-busy", *bob);
    if (HasFatalFailure()) return;
    tellBob();
    ASSERT_TRUE(untilBobSays(*bob, "done")) << bob->output();
    EXPECT_EQ(bob->finish(), 0) << bob->output();

    EXPECT_EQ(records("10002"), (std::vector<std::string>{"in Be rejected", "in Be rejected"}));
    EXPECT_EQ(drawnCallRecords("alice-chat-after-refusals"), (std::vector<std::string>{"Be rejected", "Be rejected"}));
    closeChat();
    EXPECT_TRUE(runUntil([&] { return listLine(kBobName) == "[Video chat]"; }, 100)) << listLine(kBobName);
    // Bob keeps the call he declined; the busy one never rang there.
    const std::string out = bob->output();
    EXPECT_NE(out.find("record in Rejected"), std::string::npos) << out;
    EXPECT_NE(out.find("cell Rejected"), std::string::npos) << out;
    EXPECT_NE(out.find("list [Video chat]"), std::string::npos) << out;
    EXPECT_EQ(out.find("ringing ", out.find("calling carol")), std::string::npos) << out;
}

}  // namespace call_end_to_end_test
