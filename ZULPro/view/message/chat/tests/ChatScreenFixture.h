#pragma once
// The chat screen in a test: the signed-in screen fixture with the virtual clock and the app's
// pictures, and helpers that store messages and open a chat in a board stack of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"

class ChatScreenFixture : public SignedInScreenFixture {
protected:
    // 2024-01-01 00:00:05 UTC, in microseconds.
    static constexpr std::int64_t START_MICROS = 1'704'067'205'000'000;
    static constexpr std::int64_t MINUTE_MICROS = 60'000'000;

    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        oskit::AppFolders::setResourcesFolder(bundle);
    }

    void TearDown() override
    {
        chat.reset();
        SignedInScreenFixture::TearDown();
    }

    static std::shared_ptr<XJConversation> conversation(const std::string& id, const std::string& name,
                                                        const std::string& type)
    {
        auto conversation = std::make_shared<XJConversation>();
        conversation->setID(id);
        conversation->setName(name);
        conversation->setType(type);
        return conversation;
    }

    // A stored one-to-one text between the signed-in user and `partner`, `minute` minutes after
    // the start; outgoing when `fromMe`.
    static std::shared_ptr<XJNormalMsg> storeText(const std::string& id, const std::string& partner, int minute,
                                                  bool fromMe = false, std::int64_t status = -1)
    {
        const std::string me = LoginModel::sharedInstance()->userid().value_or("");
        auto msg = std::make_shared<XJNormalMsg>();
        msg->setId(id);
        msg->setFromID(fromMe ? me : partner);
        msg->setFromName(fromMe ? "Me" : partner);
        msg->setReceivers(fromMe ? partner : me);
        msg->setDate(std::to_string(START_MICROS + minute * MINUTE_MICROS));
        msg->setSubject("text " + id);
        msg->setContent("text " + id);
        msg->setType(XJMessage::MSGTYPE_MSG());
        msg->setContentType(XJMessage::CONTENT_TYPE_TEXT());
        msg->setComingType(fromMe ? XJMessage::MSGCOMING_OUT() : XJMessage::MSGCOMING_IN());
        msg->setStatus(status >= 0 ? status
                                   : (fromMe ? XJMessage::MSG_STATUS_SENDOK() : XJMessage::MSG_STATUS_RECEIVEACKED()));
        XJDataHelper::insertNormalMsg(*msg);
        return msg;
    }

    static std::shared_ptr<XJGroupMsg> storeGroupText(const std::string& id, const std::string& groupID,
                                                      const std::string& fromID, int minute)
    {
        auto msg = std::make_shared<XJGroupMsg>();
        msg->setId(id);
        msg->setGroupID(groupID);
        msg->setFromID(fromID);
        msg->setFromName(fromID);
        msg->setDate(std::to_string(START_MICROS + minute * MINUTE_MICROS));
        msg->setSubject("group text " + id);
        msg->setContent("group text " + id);
        msg->setContentType(XJMessage::CONTENT_TYPE_TEXT());
        msg->setComingType(XJMessage::MSGCOMING_IN());
        msg->setStatus(XJMessage::MSG_STATUS_RECEIVEACKED());
        XJDataHelper::insertGMsg(*msg);
        return msg;
    }

    // A stored user who is a member of the group, with a nickname there when one is given.
    static void storeMember(const std::string& groupID, const std::string& userID, const std::string& name,
                            std::optional<std::string> nick = std::nullopt)
    {
        storeUser(userID, name);
        XJRelation relation;
        relation.setType(XJRelation::TYPE_GROUP());
        relation.setParentID(groupID);
        relation.setUserID(userID);
        relation.setExtData1(std::move(nick));
        XJDataHelper::insertRelation(relation);
    }

    static std::shared_ptr<XJGroup> storeGroup(const std::string& id, const std::string& name, std::int64_t type = 1)
    {
        auto group = std::make_shared<XJGroup>();
        group->setID(id);
        group->setName(name);
        group->setType(type);
        XJDataHelper::insertGroup(*group);
        return group;
    }

    // The chat screen of the conversation, shown in a board stack of its own (pushed over a
    // first board when `pushed`).
    std::shared_ptr<ChatDetailBoard_iPhone> open(const std::shared_ptr<XJConversation>& target,
                                                 const std::string& date = {}, bool pushed = false)
    {
        chat = oskit::board::Board::board<ChatDetailBoard_iPhone>();
        chat->setConversation(target);
        chat->setDate(date);
        if (pushed) {
            stack = oskit::board::BoardStack::stackWithFirstBoard(oskit::board::Board::board());
            stack->pushBoard_animated(chat, false);
        } else {
            stack = oskit::board::BoardStack::stackWithFirstBoard(chat);
        }
        // The bar of the tabs' stacks, where the app opens chats.
        NavigationBarLook::apply(*stack->navigationBar());
        window->setRootViewController(stack);
        advance(0);
        window->layoutIfNeeded();
        return chat;
    }

    // Answers the sheet or alert on screen with the action of that title.
    void answer(const std::string& title)
    {
        auto* alert = dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
        ASSERT_NE(alert, nullptr) << title;
        for (const auto& action : alert->actions()) {
            if (action->title() == title) {
                alert->performAction(action);
                advance(1000);
                return;
            }
        }
        FAIL() << "no action " << title;
    }

    // Picks the member in the picker that a typed "@" opens, as a finger does, back in the chat.
    void pickMention(const std::string& userID)
    {
        advance(500);
        auto* picker = dynamic_cast<GroupMemberListBoard_iPhone*>(stack->topBoard());
        ASSERT_NE(picker, nullptr);
        const auto& members = picker->groupMembers();
        const auto member = std::find_if(members.begin(), members.end(),
                                         [&](const auto& user) { return user->ID() == userID; });
        ASSERT_NE(member, members.end()) << userID;
        window->layoutIfNeeded();
        ASSERT_TRUE(oskit::ui::UITestDriver::tap(
            *picker->tableView()->cellForRowAtIndexPath({0, member - members.begin()})));
        advance(500);
        ASSERT_EQ(stack->topBoard(), chat.get());
    }

    // The message ids of the rows, top to bottom ("tip" for a tip row).
    std::vector<std::string> rowIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& row : chat->allMessagesFrame()) {
            ids.push_back(row->isTipRow() ? "tip" : row->message()->msg()->id().value_or(""));
        }
        return ids;
    }

    oskit::VirtualClockScope clock{START_MICROS};
    std::shared_ptr<ChatDetailBoard_iPhone> chat;
};
