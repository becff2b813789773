#pragma once
// The app shell on a virtual clock, a 375 × 667 screen and fresh device stand-ins, with the build's
// information dictionary and a chat maker that records the conversations it is asked to open.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/app/AppInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/board/Board.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/AppLifeCycle.h"
#include "oskit/device/BackgroundTasks.h"
#include "oskit/device/CrashReporter.h"
#include "oskit/device/RemoteNotifications.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"

class AppShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        // As the executable does at its start.
        AppInfo::install();
        AppBoard_iPhone::setChatBoardMaker([this](std::shared_ptr<XJConversation> conversation) {
            openedChats.push_back(conversation);
            return oskit::board::Board::board();
        });
    }

    void TearDown() override
    {
        if (refusingSocket_ >= 0) ::close(refusingSocket_);
        refusingSocket_ = -1;
        oskit::MainQueue::runUntilIdle();
        XJIM::getInstance().exit();
        AppBoard_iPhone::reset();
        AppDelegate::reset();
        oskit::ui::UIApplication::sharedApplication().reset();
        oskit::device::BackgroundTasks::shared().reset();
        oskit::device::RemoteNotifications::shared().reset();
        oskit::device::CrashReporter::shared().reset();
        oskit::device::UIDevice::currentDevice().reset();
        oskit::device::AppLifeCycle::reset();
    }

    // Launches the app and lets its first screen come up.
    std::shared_ptr<AppDelegate> launch()
    {
        auto app = AppDelegate::launch();
        settle();
        return app;
    }

    // Runs what is due now and after `millis`, animations included.
    static void settle(std::int64_t millis = 1000) { oskit::MainQueue::advanceBy(millis); }

    // A saved account whose server refuses connections at once (a port held bound without
    // listening), so the automatic login at start gets under way and fails without an answer.
    void saveAccount()
    {
        refusingSocket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(::bind(refusingSocket_, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::getsockname(refusingSocket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        LoginModel& login = *LoginModel::sharedInstance();
        login.setUserName("ann");
        login.setPassword("secret");
        login.setDomain("corp");
        login.setServer_ip("127.0.0.1");
        login.setServer_port(std::to_string(ntohs(address.sin_port)));
    }

    static AppBoard_iPhone& root() { return *AppBoard_iPhone::sharedInstance(); }

    static constexpr const char* LOGIN_BOARD = "LoginBoard_iPhone";

    static std::string presentedStackName()
    {
        const auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().presentedViewController().get());
        return stack != nullptr ? stack->name() : "";
    }

    oskit::VirtualClockScope clock{1'704'067'205'000'000};  // 2024-01-01 00:00:05 UTC
    std::vector<std::shared_ptr<XJConversation>> openedChats;

private:
    int refusingSocket_ = -1;
};
