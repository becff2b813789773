#pragma once
// A screen in a test: a 375 × 667 screen at scale 2, a key window, in-memory settings, an open
// account store and the signed-in user "u1" of company "S1". The screen fixtures of the tabs
// build on it and keep the virtual clock that suits their tests.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

class SignedInScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        oskit::ui::UIApplication::sharedApplication().reset();
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string()));
        signInAs("u1");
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

    static void signInAs(const std::string& userID, const std::string& ssid = "S1", std::int8_t msgAce = 0)
    {
        auto model = LoginModel::sharedInstance();
        model->setUserid(userID);
        model->setSsid(ssid);
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID(userID);
        info->setSSID(ssid);
        info->setMsg_ace(msgAce);
        model->setLoginInfo(info);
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

    void advance(std::int64_t millis) { oskit::MainQueue::advanceBy(millis); }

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

    // The screen as it shows now, also written to the test's output folder under the name.
    std::shared_ptr<oskit::ui::UIImage> drawScreen(const std::string& name)
    {
        window->layoutIfNeeded();
        return screen_pixels::drawScreen(name);
    }

    std::shared_ptr<oskit::ui::UIWindow> window;
    std::shared_ptr<oskit::board::BoardStack> stack;
};
