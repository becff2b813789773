#pragma once
// The app signed in to a company over real sockets, its clock moved only as the test says (or as
// it waits), with the helpers a user's way through the chats and the call screen needs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "ZULPro/app/AppWait.h"
#include "ZULPro/app/ConferenceScreen.h"
#include "ZULPro/app/DeviceOrientation.h"
#include "ZULPro/app/MeetingCreationRoad.h"
#include "ZULPro/app/tests/AppShellFixture.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/web/WKWebView.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIWindow.h"

namespace signed_in_app {

// The first screen of the kind among those shown: presented ones, the tabs and the stacks' boards.
template <class Screen>
Screen* findScreen(oskit::ui::UIViewController& from)
{
    if (auto* found = dynamic_cast<Screen*>(&from)) return found;
    std::vector<std::shared_ptr<oskit::ui::UIViewController>> next = from.childViewControllers();
    if (auto* stack = dynamic_cast<oskit::ui::UINavigationController*>(&from)) {
        next.insert(next.end(), stack->viewControllers().begin(), stack->viewControllers().end());
    }
    if (auto* tabs = dynamic_cast<oskit::ui::UITabBarController*>(&from)) {
        next.insert(next.end(), tabs->viewControllers().begin(), tabs->viewControllers().end());
    }
    if (from.presentedViewController()) next.push_back(from.presentedViewController());
    for (const auto& controller : next) {
        if (auto* found = findScreen<Screen>(*controller)) return found;
    }
    return nullptr;
}

}  // namespace signed_in_app

class SignedInApp : public AppShellFixture {
protected:
    void TearDown() override
    {
        if (AppBoard_iPhone::sharedInstance()) {
            if (auto* call = callScreen(); call && call->presentingViewController()) {
                call->dismissViewControllerAnimated_completion(false);
            }
        }
        AppShellFixture::TearDown();
    }

    // Saves the company's server as the network settings do and launches the app, which signs the
    // account in by itself; returns once the organisation is stored.
    void launchSignedIn(const std::string& host, const std::string& port, const std::string& domain,
                        const std::string& account)
    {
        auto defaults = oskit::UserDefaults::standard();
        defaults->setString("zuldomain", domain);
        defaults->setString("zulserver_ip", host);
        defaults->setString("zulserver_port", port);
        defaults->synchronize();
        LoginModel& login = *LoginModel::sharedInstance();
        login.initData();
        login.setUserName(account);
        login.setPassword("demo");
        const std::size_t signedIn = posted.count(XJActions::ACTION_LOGIN_OK());
        launch();
        ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > signedIn; }));
        ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUserByID(std::string("10003"))->ID().has_value(); }, 100));
    }

    // Runs the app, its clock moving `stepMs` a turn, until `done` holds (bounded in real time).
    bool runUntil(const std::function<bool()>& done, std::int64_t stepMs = 20)
    {
        return sessiontest::pumpUntil([&] {
            settle(stepMs);
            return done();
        });
    }

    RealtimeVideoViewController* callScreen()
    {
        return signed_in_app::findScreen<RealtimeVideoViewController>(root());
    }
    ChatDetailBoard_iPhone* chat() { return signed_in_app::findScreen<ChatDetailBoard_iPhone>(root()); }

    std::string callTip()
    {
        auto* call = callScreen();
        const auto shown = call ? oskit::ui::UITipsView::currentInView(*call->view()) : nullptr;
        return shown ? shown->text() : "";
    }

    // Opens the chat with the person from the Message tab's list, as the user taps its row.
    void openChatFromTheList(const std::string& name)
    {
        using oskit::ui::UITestDriver;
        ASSERT_TRUE(UITestDriver::tapTabBarItem(*root().tabBar(), 0));
        ASSERT_TRUE(runUntil([&] { return UITestDriver::findViewWithText(name) != nullptr; }, 100)) << name;
        ASSERT_TRUE(UITestDriver::tapText(name));
        ASSERT_TRUE(runUntil([&] { return chat() != nullptr; }, 100)) << name;
        settle();
    }

    // Taps the chat grid's call item ("Video" or "Voice"), opening the grid if it is closed.
    void tapCallItem(const std::string& item = "Video")
    {
        using oskit::ui::UITestDriver;
        ASSERT_NE(chat(), nullptr);
        const auto& panel = *chat()->mChatToolView();
        if (!panel.mAttachmentBoardView() || panel.mAttachmentBoardView()->isHidden()) {
            ASSERT_TRUE(UITestDriver::tap(*panel.mAttachmentButton()));
            settle(300);
        }
        auto* button = UITestDriver::findViewWithAccessibilityLabel(item);
        ASSERT_NE(button, nullptr) << "the one-to-one chat offers " << item << " calls";
        ASSERT_TRUE(UITestDriver::tap(*button));
        ASSERT_TRUE(runUntil([&] { return callScreen() != nullptr; }));
        settle(500);
    }
    void tapVideoCall() { tapCallItem("Video"); }

    void closeChat()
    {
        auto* board = chat();
        ASSERT_NE(board, nullptr);
        ASSERT_NE(board->navigationController(), nullptr);
        board->navigationController()->popViewControllerAnimated(false);
        settle();
    }

    // The last line of the person's row on the conversation list.
    std::string listLine(const std::string& name)
    {
        for (auto* view : oskit::ui::UITestDriver::findViewsOfClass("ChatCell_iPhone")) {
            auto* row = dynamic_cast<ChatCell_iPhone*>(view);
            if (row && row->name()->text() == name) return row->content()->text();
        }
        return "";
    }

    // The calls' records kept with the person, as "<in|out> <text>", oldest first.
    static std::vector<std::string> records(const std::string& userID)
    {
        std::vector<std::string> found;
        for (const auto& msg : XJDataHelper::getNormalMsgsByUserID(userID)) {
            const std::string subject = msg->subject().value_or("");
            if (subject != "[Video chat]" && subject != "[Audio chat]") continue;
            found.push_back(std::string(msg->comingType() == XJMessage::MSGCOMING_OUT() ? "out " : "in ") +
                            msg->content().value_or(""));
        }
        return found;
    }

    // Each screen of a meeting's way, the site's answer or a peer's, on a loaded machine.
    static constexpr std::chrono::seconds kMeetingStepBound{90};

    // The host's road to a new meeting with the invitees, up to its conference screen.
    bool createMeeting(const std::string& topic, const std::vector<std::string>& inviteeIDs)
    {
        MeetingCreationRoad road;
        const bool created = road.create(topic, inviteeIDs, kMeetingStepBound);
        EXPECT_TRUE(created) << road.failedStep() << "; the Apps tab shows " << appsTabState();
        return created;
    }

    // A user answers an alert the app shows on top of everything with its first button.
    static void answerAlertAsAUser()
    {
        auto* window = oskit::ui::UIApplication::sharedApplication().keyWindow();
        std::shared_ptr<oskit::ui::UIViewController> top = window ? window->rootViewController() : nullptr;
        while (top && top->presentedViewController()) top = top->presentedViewController();
        auto alert = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(top);
        if (alert && !alert->actions().empty()) alert->performAction(alert->actions().front());
    }

    // What the Apps tab shows, for a failure's message.
    std::string appsTabState()
    {
        auto* apps = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers().at(2).get());
        auto* top = apps ? apps->topBoard() : nullptr;
        auto* page = dynamic_cast<WebBoard_iPhone*>(top);
        if (!page) return top ? top->className() : "nothing";
        const auto& view = page->webView();
        return "the page " + view->URL() + (page->isLoad() ? " loaded" : " not loaded") +
               (view->isLoading() ? " loading" : "") + (view->snapshot() ? " drawn" : " not drawn") +
               ", tab " + std::to_string(root().selectedIndex());
    }

    // The host's invitation to the meeting of the topic, as the Message tab shows it: its meetings'
    // row, the meeting list, and the invitation's details with their Join button. A tap the app
    // ignores (a transition still under way) is tapped again.
    bool openInvitation(const std::string& hostID, const std::string& topic)
    {
        using oskit::ui::UITestDriver;
        auto* messages = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers().front().get());
        if (!messages) return false;
        const auto invited = [&] {
            for (const auto& record : MeetingModel::storedInvitations("MeetReq")) {
                if (record->sendID == hostID && record->subject == topic) return true;
            }
            return false;
        };
        const auto standing = [messages]() -> oskit::board::Board* {
            return messages->isTransitioning() ? nullptr : messages->topBoard();
        };
        const auto listed = [&] {
            if (root().selectedIndex() != 0) UITestDriver::tapTabBarItem(*root().tabBar(), 0);
            return invited() && dynamic_cast<ChatBoard_iPhone*>(standing()) &&
                   UITestDriver::findViewWithText("Video Meeting") != nullptr;
        };
        const auto meetingsShown = [&] {
            if (dynamic_cast<ChatBoard_iPhone*>(standing())) UITestDriver::tapText("Video Meeting");
            return dynamic_cast<MeetingListBoard_iPhone*>(standing()) && UITestDriver::findViewWithText(topic);
        };
        const auto detailsShown = [&] {
            if (dynamic_cast<MeetingListBoard_iPhone*>(standing())) UITestDriver::tapText(topic);
            return dynamic_cast<MeetingDetailBoard_iPhone*>(standing()) != nullptr;
        };
        return AppWait::until(listed, kMeetingStepBound) && AppWait::until(meetingsShown, kMeetingStepBound) &&
               AppWait::until(detailsShown, kMeetingStepBound);
    }

    // The details' Join, the phone turned for the landscape conference screen first; true once the
    // join is under way (the app in the meeting's call).
    bool tapJoin()
    {
        turnToLandscape();
        return AppWait::until(
            [&] {
                if (!root().isMultiMediaChat()) oskit::ui::UITestDriver::tapText("Join");
                return root().isMultiMediaChat();
            },
            kMeetingStepBound);
    }

    static bool inConference()
    {
        return ZAVudeRiv::shareInstance().confUIbuiness().joinConfStatus() == TBUIConfModuleKitImpl::kInConf;
    }

    bool awaitInConference()
    {
        return AppWait::until([] { return inConference() && ConferenceScreen::shown() != nullptr; }, kMeetingStepBound);
    }

    // After a meeting: the meeting boards off the stacks, the phone upright.
    void putAwayMeetingBoards()
    {
        for (const auto& tab : root().viewControllers()) {
            if (auto* stack = dynamic_cast<oskit::board::BoardStack*>(tab.get()); stack && stack->boards().size() > 1) {
                stack->popToFirstBoardAnimated(false);
            }
        }
        turnToPortrait();
        settle();
    }

    // The company stamps what it relays with the real time: the app's clock starts a minute ahead
    // of it, so that what the app writes in the test is newer than what the company posted before.
    oskit::VirtualClockScope companyTime{
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
        60'000'000};
    ConfKitDataExchange dataExchange;
    oskit::NotificationRecorder posted;
};
