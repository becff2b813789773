// The open chat following the messaging layer: which received messages belong to it, send
// results and forwards (a failed forward shows as failed), receipts, group events as tip rows,
// recalls, and the background. Every messaging event acts 20 ms after it was posted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJNotificationDictionary.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITestDriver.h"

namespace {

using oskit::ui::UITestDriver;
using testing::ElementsAre;

// Drives the open chat purely by notifications, as the messaging layer does, and reads the result
// from its rows. Each case posts an event through post() and then calls advance(20), because the
// chat acts only after that delay. The other helpers build the payloads: incoming() a message,
// users() and groupEvent() the content of a group event. tips() picks the tip rows out of the row
// list, so their texts can be compared in order.
class ChatScreenEventsTest : public ChatScreenFixture {
protected:
    // The payload travels as std::any, which is read back only under the exact type it was stored
    // with. That is why callers spell out std::string("sent") instead of a bare literal and cast
    // messages to the base pointer where an event carries one.
    static void post(const std::string& name, std::any object = {})
    {
        oskit::NotificationCenter::defaultCenter().post(name, std::move(object));
    }

    // Builds the message in memory only; it isn't put into the store. The ID doubles as the
    // subject, and the date is the same for all of them.
    static std::shared_ptr<XJNormalMsg> incoming(const std::string& id, const std::string& from, const std::string& to)
    {
        auto msg = std::make_shared<XJNormalMsg>();
        msg->setId(id);
        msg->setFromID(from);
        msg->setReceivers(to);
        msg->setType(XJMessage::MSGTYPE_MSG());
        msg->setDate(std::to_string(START_MICROS));
        msg->setSubject(id);
        // The direction follows from the sender alone: whatever u1 wrote counts as outgoing, even
        // when it reaches this client as a received message from another device.
        msg->setComingType(from == "u1" ? XJMessage::MSGCOMING_OUT() : XJMessage::MSGCOMING_IN());
        msg->setStatus(XJMessage::MSG_STATUS_RECEIVED());
        return msg;
    }

    static XJNotificationDictionary::Values groupEvent(const std::string& groupID, const std::string& key, std::any list)
    {
        return {{"groupID", groupID}, {key, std::move(list)}};
    }

    static std::vector<std::shared_ptr<XJUser>> users(const std::vector<std::string>& names)
    {
        std::vector<std::shared_ptr<XJUser>> list;
        for (const auto& name : names) {
            auto user = std::make_shared<XJUser>();
            // ID and name differ on purpose, "id-Ann" against "Ann", so a check can tell which of
            // the two the chat used.
            user->setID("id-" + name);
            user->setName(name);
            list.push_back(user);
        }
        return list;
    }

    std::vector<std::string> tips() const
    {
        std::vector<std::string> texts;
        for (const auto& row : chat->allMessagesFrame()) {
            // tip() is dereferenced only after isTipRow() has confirmed the row's kind; message
            // rows are left out.
            if (row->isTipRow()) texts.push_back(*row->tip());
        }
        return texts;
    }
};

TEST_F(ChatScreenEventsTest, AReceivedMessageShowsOnlyInTheChatItsSenderBelongsTo)
{
    struct Case {
        const char* chatWith;
        const char* from;
        const char* to;
        bool shown;
    } cases[] = {
        {"bob", "bob", "u1", true},       // the partner's message
        {"bob", "u1", "bob", true},       // the user's own, sent from another device
        {"bob", "mallory", "bob", false}, // someone else's message to the partner
        {"bob", "mallory", "u1", false},  // another chat's message
        {"u1", "u1", "u1", true},         // the own account's chat
        {"u1", "u1", "bob", false},
    };
    // Neither end of the message is enough by itself. In the chat with bob, mallory's message to
    // bob has the right receiver but the wrong sender. In the chat with u1, the message from u1 to
    // bob has the right sender but belongs to bob's chat. Every case opens its own chat, so the ID
    // "r" can be used again and the rows start out empty.
    for (const auto& c : cases) {
        open(conversation(c.chatWith, c.chatWith, "0"));
        post(XJActions::ACTION_MSG_RECEIVED(), incoming("r", c.from, c.to));
        EXPECT_TRUE(chat->allMessagesFrame().empty()) << "not before 20 ms";
        advance(20);
        EXPECT_EQ(chat->allMessagesFrame().size(), c.shown ? 1u : 0u) << c.chatWith << " " << c.from << "→" << c.to;
    }
}

TEST_F(ChatScreenEventsTest, SendResultsSetTheRowStateAndAFailedForwardShowsAsFailed)
{
    storeUser("bob", "Bob");
    storeText("sent", "bob", 1, true, XJMessage::MSG_STATUS_DEFAULT());
    storeText("fwd", "bob", 2, true, XJMessage::MSG_STATUS_DEFAULT());
    open(conversation("bob", "Bob", "0"));
    post(XJActions::ACTION_MSG_SENDOK(), std::string("sent"));
    advance(20);
    EXPECT_EQ(chat->allMessagesFrame()[0]->message()->msg()->status(), XJMessage::MSG_STATUS_SENDOK());

    // Registers the forward as pending, which is what makes the failure below more than an
    // ordinary failed send: it also brings up the notice and clears the entry.
    chat->rememberForward("fwd", chat->chatUser(), nullptr);
    auto failed = std::make_shared<XJNormalMsg>();
    // The failure carries nothing but the ID, so the row and the pending forward have to be found
    // by it.
    failed->setId("fwd");
    post(XJActions::ACTION_MSG_SENDFAILED(), std::static_pointer_cast<XJMessage>(failed));
    advance(20);
    EXPECT_EQ(chat->allMessagesFrame()[1]->message()->msg()->status(), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_FALSE(chat->hasPendingForward("fwd"));
    EXPECT_NE(UITestDriver::findViewWithText("Failed to forward"), nullptr);

    // This one was meant for carol, so it must neither touch bob's rows nor add one.
    post(XJActions::ACTION_MSG_SENDFAILED(), std::static_pointer_cast<XJMessage>(incoming("elsewhere", "u1", "carol")));
    advance(20);
    EXPECT_EQ(chat->allMessagesFrame().size(), 2u) << "another chat's failure changes nothing";

    // A receipt names the partner and the message. It moves the first row on from SENDOK, set
    // above, to SENDACKED.
    post(XJActions::ACTION_NOTIFY_OPENMSG_DONE(),
         XJNotificationDictionary::Values{{"recvID", std::string("bob")}, {"msgID", std::string("sent")}});
    advance(20);
    EXPECT_EQ(chat->allMessagesFrame()[0]->message()->msg()->status(), XJMessage::MSG_STATUS_SENDACKED());
}

TEST_F(ChatScreenEventsTest, GroupEventsBecomeTipRowsInArrivalOrder)
{
    auto discussion = std::make_shared<XJGroup>();
    discussion->setID("g1");
    discussion->setName("Talk");
    // The group's type decides the wording: the tips below speak of "the discussion".
    discussion->setType(XJGroup::TYPE_TALK());
    discussion->setOwnerName("Nina");
    XJDataHelper::insertGroup(*discussion);
    storeMember("g1", "n1", "Nina", "Captain");
    open(conversation("g1", "Talk", "11"), {}, true);
    // Handled in a step of its own before the other events, since the manager event names its
    // member only by the ID n1 while the tip shows a name.
    post(XJActions::ACTION_GET_GROUPMEMBERS_DONE(), std::string("g1"));
    advance(20);
    // The events up to the transfer are posted without advancing the clock between them, so all
    // fall due together and their tips must still come out in posting order.
    post(XJActions::ACTION_NOTIFY_GROUP_EXISTUSERADD(), groupEvent("g1", "userArray", users({"Ann"})));
    post(XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER(), groupEvent("g1", "userArray", users({"Ben"})));
    auto managers = groupEvent("g1", "userIDList", std::vector<std::string>{"n1"});
    // False means that the rights were taken away, hence "was canceled" in the tip.
    managers["bManager"] = false;
    post(XJActions::ACTION_NOTIFY_GROUP_SETMANAGER(), managers);
    // An event for another group; Zed must not turn up in the tips.
    post(XJActions::ACTION_NOTIFY_GROUP_EXISTUSERADD(), groupEvent("other", "userArray", users({"Zed"})));
    auto transferred = std::make_shared<XJGroup>();
    transferred->setID("g1");
    // The event brings only the new owner. "Nina" in the tip has to come from the group the chat
    // already holds, so the old name is needed before ownerName() becomes "Ann".
    transferred->setOwnerName("Ann");
    post(XJActions::ACTION_NOTIFY_GROUP_TRANSFER(), transferred);
    advance(20);
    // ElementsAre checks order and number as well as the texts, so an extra tip for Zed would fail
    // here. n1 appears as "Captain", the name given with the membership, and not as "Nina".
    EXPECT_THAT(tips(), ElementsAre("Ann joined the discussion", "Ben leave the discussion",
                                    "Captain was canceled administrator privileges",
                                    "Nina transferred the group ownership to Ann"));
    EXPECT_EQ(chat->chatGroup()->ownerName(), "Ann");
    EXPECT_TRUE(chat->groupUserDict().count("id-Ann"));

    post(XJActions::ACTION_NOTIFY_GROUP_DISMISS(), std::string("g1"));
    advance(20);
    auto* alert = dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "The group has disbanded");
    // The chat leaves only once the alert is answered; its first action closes the board, and a
    // single board remains on the stack.
    alert->performAction(alert->actions().front());
    advance(1000);
    EXPECT_EQ(stack->boards().size(), 1u) << "the chat left its stack";
}

TEST_F(ChatScreenEventsTest, RecallsTurnRowsIntoTipsAndRefusalsLeaveThem)
{
    storeUser("bob", "Bob");
    storeGroup("g1", "Team");
    storeGroupText("mine", "g1", "u1", 1);
    storeGroupText("theirs", "g1", "bob", 2);
    storeGroupText("old", "g1", "u1", 3);
    open(conversation("g1", "Team", "11"));
    // A refused recall comes with the same event as a successful one and differs only in its code:
    // "912" leaves the row alone and shows a notice, while "0" below turns the row into a tip.
    post(XJActions::ACTION_UNDO_MESSAGE_DONE(),
         XJNotificationDictionary::Values{{"IMSDK_ERRORCODE", std::string("912")}, {"IMSDK_MSGID", std::string("old")}});
    advance(20);
    EXPECT_TRUE(tips().empty());
    EXPECT_NE(UITestDriver::findViewWithText("You cannot recall a message sent 2 minutes ago"), nullptr);

    post(XJActions::ACTION_UNDO_MESSAGE_DONE(),
         XJNotificationDictionary::Values{{"IMSDK_ERRORCODE", std::string("0")}, {"IMSDK_MSGID", std::string("mine")}});
    // Someone else's recall arrives as another event, with the bare message ID as its payload.
    post(XJActions::ACTION_NTE_UNDOMESSAGE_DONE(), std::string("theirs"));
    advance(20);
    // The user is stored as "Bob", but the test stores no membership in g1 for him, and the tip
    // shows the ID "bob".
    EXPECT_THAT(tips(), ElementsAre("You've recalled a message", "bob recalled a message"));
    // The recalled row keeps its place and its message; only the status and the display change.
    EXPECT_EQ(chat->allMessagesFrame()[0]->message()->msg()->status(), XJMessage::MSG_STATUS_UNDO());
}

}  // namespace
