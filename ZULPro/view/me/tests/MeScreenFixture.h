#pragma once
// A screen of the Me tab in a test: a 375 × 667 screen at scale 2, a key window, the virtual
// clock, in-memory settings, an open account store and the signed-in user "u1" of company "S1".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"

class MeScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        oskit::ui::UIApplication::sharedApplication().reset();
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string()));
        auto model = LoginModel::sharedInstance();
        model->setUserid("u1");
        model->setSsid("S1");
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        info->setUserName("zhangsan");
        model->setLoginInfo(info);
        window = std::make_shared<oskit::ui::UIWindow>();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        window.reset();
        stack.reset();
        oskit::MainQueue::runUntilIdle();
        oskit::ui::UIApplication::sharedApplication().reset();
        LoginModel::sharedInstance()->setLoginInfo(nullptr);
        oskit::UserDefaults::setStandard(nullptr);
    }

    // The board as the first of a stack in the window, shown.
    template <class BoardType>
    std::shared_ptr<BoardType> show(std::shared_ptr<BoardType> board)
    {
        stack = oskit::board::BoardStack::stackWithFirstBoard(board);
        window->setRootViewController(stack);
        advance(0);
        return board;
    }

    // Pushes a board on the stack and lets the push finish.
    template <class BoardType>
    std::shared_ptr<BoardType> push(std::shared_ptr<BoardType> board)
    {
        EXPECT_TRUE(stack->pushBoard_animated(board, false));
        advance(0);
        return board;
    }

    static std::shared_ptr<XJUser> storeUser(const std::string& id, const std::string& name)
    {
        auto user = std::make_shared<XJUser>();
        user->setID(id);
        user->setName(name);
        user->setSsid("S1");
        XJDataHelper::addUser(*user);
        return user;
    }

    void advance(int64_t millis) { oskit::MainQueue::advanceBy(millis); }

    // Runs the main loop in real time (for sockets and worker threads) until the condition holds,
    // at most a minute.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(10));
        }
        return true;
    }

    // Taps the view showing the text once the screen is laid out, as a finger sees it.
    bool tapText(const std::string& text)
    {
        window->layoutIfNeeded();
        return oskit::ui::UITestDriver::tapText(text);
    }

    // The screen as it shows now, also written to the test's output folder under the name.
    std::shared_ptr<oskit::ui::UIImage> drawScreen(const std::string& name)
    {
        return screen_pixels::drawScreen(name);
    }

    // The colour at a point of the screen picture, in points.
    static std::uint32_t rgbAt(const oskit::ui::UIImage& screen, double x, double y)
    {
        return screen.colorAtPixel(static_cast<int>(x * 2), static_cast<int>(y * 2)).rgbHex();
    }

    oskit::VirtualClockScope clock;
    std::shared_ptr<oskit::ui::UIWindow> window;
    std::shared_ptr<oskit::board::BoardStack> stack;
};
