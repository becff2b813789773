#pragma once
// The contact and group screens in a test: the signed-in screen fixture with the virtual clock
// and the app's pictures, and helpers that store groups and members and show a board above a
// first board of its own stack.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "ZULPro/view/contants/resources/ContactsResources.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"

class ContactsBoardFixture : public SignedInScreenFixture {
protected:
    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        ASSERT_TRUE(ContactsResources::writeInto(bundle));
        oskit::AppFolders::setResourcesFolder(bundle);
        first = oskit::board::Board::board();
        stack = oskit::board::BoardStack::stackWithFirstBoard(first);
        // The bar of the tabs' stacks, where the app shows these screens.
        NavigationBarLook::apply(*stack->navigationBar());
        window->setRootViewController(stack);
        oskit::board::BoardStack::setPushHook(
            [this](oskit::board::BoardStack&, oskit::board::Board&, bool animated) { lastPushAnimated = animated; });
        advance(0);
    }

    void TearDown() override
    {
        // What a test stood in for the chat screens goes; the next test starts without it.
        ContactsChatBoard::setMaker(nullptr);
        ContactsChatBoard::setConversationOf(nullptr);
        ContactsChatBoard::setHistoryMaker(nullptr);
        ContactsChatBoard::setConversationRowMaker(nullptr);
        DepartModel::sharedInstance().clear();
        UserStatusManager::sharedInstance().reset();
        oskit::board::BoardStack::setPushHook(nullptr);
        first.reset();
        SignedInScreenFixture::TearDown();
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

    static void storeUnit(const std::string& id, const std::string& name, const std::string& parent, std::int64_t index = 0)
    {
        XJOrganize unit;
        unit.setID(id);
        unit.setName(name);
        unit.setParantID(parent);
        unit.setIndex(index);
        XJDataHelper::insertOrganize(unit);
    }

    // A stored user placed in a unit at an order index.
    static std::shared_ptr<XJUser> storeUnitUser(const std::string& unit, const std::string& userID,
                                                 const std::string& name, std::int64_t index = 0)
    {
        auto user = storeUser(userID, name);
        XJRelation relation;
        relation.setType(XJRelation::TYPE_ORG());
        relation.setParentID(unit);
        relation.setUserID(userID);
        relation.setIndex(index);
        XJDataHelper::insertRelation(relation);
        return user;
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

    oskit::board::Board* top() const { return stack->topBoard(); }

    // Whether the last screen pushed slid in: a screen opened from a row does.
    bool lastPushAnimated = false;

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

    // Answers the alert on screen with the action of that title, letting no time pass beyond
    // running what is due now.
    void press(const std::string& title)
    {
        auto* alert = presentedAlert();
        ASSERT_NE(alert, nullptr) << title;
        for (const auto& action : alert->actions()) {
            if (action->title() == title) {
                alert->performAction(action);
                advance(0);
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

    // The board row a list shows at that place (under the lists' row tag, 100), laid out first.
    template <class Row>
    Row* rowAt(oskit::ui::UITableView& table, long row, long section = 0)
    {
        window->layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({section, row});
        return cell ? dynamic_cast<Row*>(cell->contentView()->viewWithTag(100).get()) : nullptr;
    }

    // Types into the field as a user would, first erasing `erase` characters of what it holds.
    static void typeInto(oskit::ui::UIView& field, const std::string& text, std::size_t erase = 0)
    {
        ASSERT_TRUE(oskit::ui::UITestDriver::tap(field));
        for (std::size_t n = 0; n < erase; ++n) oskit::ui::UITestDriver::deleteBackward();
        ASSERT_TRUE(oskit::ui::UITestDriver::typeText(text));
    }

    // Taps the text on screen, laid out as the user sees it.
    bool tapText(const std::string& text)
    {
        window->layoutIfNeeded();
        return oskit::ui::UITestDriver::tapText(text);
    }

    // The tip the board shows, empty when none.
    static std::string tipOn(oskit::board::Board& board)
    {
        const auto tips = oskit::ui::UITipsView::currentInView(*board.view());
        return tips ? tips->text() : std::string();
    }

    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    std::shared_ptr<oskit::board::Board> first;
};
