#pragma once
// The contact and group screens in a test: a 375 × 667 screen at scale 2, a key window, the
// virtual clock, in-memory settings, an open account store, the app's pictures and the
// signed-in user "u1" of company "S1", with helpers that store users, groups and members and
// show a board above a first board of its own stack.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"

class ContactsBoardFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        oskit::ui::UIApplication::sharedApplication().reset();
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "u1@S1.db").string()));
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        oskit::AppFolders::setResourcesFolder(bundle);
        signInAs("u1");
        window = std::make_shared<oskit::ui::UIWindow>();
        window->makeKeyAndVisible();
        first = oskit::board::Board::board();
        stack = oskit::board::BoardStack::stackWithFirstBoard(first);
        window->setRootViewController(stack);
        advance(0);
    }

    void TearDown() override
    {
        window.reset();
        stack.reset();
        first.reset();
        oskit::MainQueue::runUntilIdle();
        oskit::ui::UIApplication::sharedApplication().reset();
        LoginModel::sharedInstance()->setLoginInfo(nullptr);
        oskit::UserDefaults::setStandard(nullptr);
    }

    static void signInAs(const std::string& userID, std::int64_t msgAce = 0)
    {
        auto model = LoginModel::sharedInstance();
        model->setUserid(userID);
        model->setSsid("S1");
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID(userID);
        info->setSSID("S1");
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

    // A stored member of the group: role "1" for an administrator, a nickname when given.
    static void storeMember(const std::string& groupID, const std::string& userID, const std::string& name,
                            const std::string& role = "0", std::optional<std::string> nick = std::nullopt)
    {
        storeUser(userID, name);
        XJRelation relation;
        relation.setType(XJRelation::TYPE_GROUP());
        relation.setParentID(groupID);
        relation.setUserID(userID);
        relation.setExtData(role);
        relation.setExtData1(std::move(nick));
        XJDataHelper::insertRelation(relation);
    }

    static std::shared_ptr<XJGroup> storeGroup(const std::string& id, const std::string& name, std::int64_t type,
                                               const std::string& owner)
    {
        auto group = std::make_shared<XJGroup>();
        group->setID(id);
        group->setName(name);
        group->setType(type);
        group->setOwnerID(owner);
        XJDataHelper::insertGroup(*group);
        return group;
    }

    void show(const std::shared_ptr<oskit::board::Board>& board)
    {
        stack->pushBoard_animated(board, false);
        advance(0);
        window->layoutIfNeeded();
    }

    void advance(std::int64_t millis) { oskit::MainQueue::advanceBy(millis); }

    // Runs the main queue until `done` holds, for what other threads post (bounded in real time).
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(10));
        }
        return true;
    }

    oskit::board::Board* top() const { return stack->topBoard(); }

    // The alert or sheet on screen, if any.
    oskit::ui::UIAlertController* presentedAlert() const
    {
        return dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
    }

    // Answers the alert or sheet on screen with the action of that title.
    void answer(const std::string& title)
    {
        auto* alert = presentedAlert();
        ASSERT_NE(alert, nullptr) << title;
        for (const auto& action : alert->actions()) {
            if (action->title() == title) {
                alert->performAction(action);
                advance(500);
                return;
            }
        }
        FAIL() << "no action " << title;
    }

    // Taps the row as a user would.
    void tapRow(oskit::ui::UITableView& table, long row, long section = 0)
    {
        window->layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({section, row});
        ASSERT_NE(cell, nullptr) << row;
        ASSERT_TRUE(oskit::ui::UITestDriver::tap(*cell)) << row;
        advance(0);
    }

    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    std::shared_ptr<oskit::ui::UIWindow> window;
    std::shared_ptr<oskit::board::Board> first;
    std::shared_ptr<oskit::board::BoardStack> stack;
};
