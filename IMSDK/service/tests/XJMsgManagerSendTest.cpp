// Sending one-to-one and group messages and what their replies, refusals and time-outs leave in
// the store and tell the screens.

#include <set>

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/MsgManagerTestSupport.h"

namespace {

// Drives real sends through im() against a scripted server and checks the request on the wire, the
// stored message and the posted event. A reply with status 0 marks the message sent and gives it
// the server's date, while a non-zero status or a time-out marks it failed. A late confirmation
// can still turn a failed message into a sent one. The last test puts unfinished messages straight
// into the store and signs in again to see which of them are failed. Replies have to be scripted
// or silenced before the send, and a test waits for the event or flushes before it reads the
// store.
constexpr const char* SERVER_DATE = "1767225700000000";

class XJMsgManagerSendTest : public MsgManagerTest {
protected:
    void SetUp() override
    {
        MsgManagerTest::SetUp();
        loadMySelf("u1", "Ann");
    }

    // The server confirms every message with its own date, echoing the message id.
    void confirmEverySend()
    {
        // Both codes get the same answer because the reply has the same shape for each: the id
        // taken from the request's "msgid" property, then the date. Without the echoed id the
        // reply would not name the stored message.
        for (const int16_t code : {XJCmdCode::CMD_MSG(), XJCmdCode::CMD_GMSG()})
            answer(code, [](const Frame& request) { return frame(0, {request.props.at("msgid"), SERVER_DATE}); });
    }

    static std::shared_ptr<XJGroup> team()
    {
        // Each call builds a new group and does not insert it, so the group sends here work from
        // the object they are handed.
        auto group = std::make_shared<XJGroup>();
        group->setID("g1");
        group->setName("Team");
        return group;
    }
};

} // namespace

TEST_F(XJMsgManagerSendTest, AConfirmedMessageIsStoredAsSentWithTheServersDate)
{
    confirmEverySend();
    auto msg = im().sendNomalMessage_to("hello", user("u2", "Bo"));
    ASSERT_NE(msg, nullptr);
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_SENDOK()));

    const auto frames = sent(XJCmdCode::CMD_MSG());
    // This has to be an ASSERT, since frames[0] below would read past the end of an empty list.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].params.at(0), "u2@S1");
    EXPECT_EQ(frames[0].props.at("msgflag"), "0");
    // A plain text leaves the property out altogether instead of sending it as "0".
    EXPECT_EQ(frames[0].props.count("attachcount"), 0u);
    auto stored = XJDataHelper::getNormalMsgByID(msg->id());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(stored->date(), SERVER_DATE);
    // The success event carries the message id as a string, whereas the failure event carries the
    // message itself as a shared_ptr<XJMessage>. A listener that casts to the wrong one of the two
    // gets std::bad_any_cast.
    EXPECT_EQ(std::any_cast<std::string>(posted.last(XJActions::ACTION_MSG_SENDOK())->object), *msg->id());
    auto row = XJDataHelper::getRecentByID("u2");
    ASSERT_NE(row, nullptr);
    // The recent-contacts row for "u2" must follow the server's date too, not keep the one the
    // message had when it was sent.
    EXPECT_EQ(row->date(), SERVER_DATE);
    EXPECT_EQ(manager().pendingRequestCount(), 0u);
}

TEST_F(XJMsgManagerSendTest, AGroupMessageIsConfirmedThroughTheSameEventAndTheGroupStore)
{
    confirmEverySend();
    auto msg = im().sendGroupMessage_toGroup("hi all", team());
    ASSERT_NE(msg, nullptr);
    // Group sends have no success event of their own; only the store that is looked up by id tells
    // the two kinds apart.
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_SENDOK()));
    const auto frames = sent(XJCmdCode::CMD_GMSG());
    EXPECT_EQ(frames.at(0).params.at(0), "g1");
    EXPECT_EQ(frames.at(0).props.count("msgtype"), 0u);
    auto stored = XJDataHelper::getGMsgByID(msg->id());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(stored->date(), SERVER_DATE);
}

// Whatever the first param of a reply with a non-zero status says, the message failed.
TEST_F(XJMsgManagerSendTest, AReplyWithANonZeroStatusIsAFailureWhateverItsParams)
{
    // The status passed to frame() is 1 in every case, so "0", an empty list and the non-numeric
    // "x" must fail just as "5" does.
    const std::vector<std::vector<std::string>> refusals = {{"5"}, {"0"}, {"-3"}, {}, {"x"}};
    for (size_t i = 0; i < refusals.size(); ++i) {
        const auto params = refusals[i];
        server.replyTo(XJCmdCode::CMD_MSG(), frame(0, params, {}, {}, 1));
        auto msg = im().sendNomalMessage_to("try " + std::to_string(i), user("u2", "Bo"));
        // The events add up over the loop: case 2, for instance, waits for the third failure.
        // Waiting for just one would return at once from the second case on and read the store too
        // early.
        ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_SENDFAILED(), i + 1));
        auto stored = XJDataHelper::getNormalMsgByID(msg->id());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDFAILED()) << "case " << i;
        auto reported = std::any_cast<std::shared_ptr<XJMessage>>(posted.last(XJActions::ACTION_MSG_SENDFAILED())->object);
        EXPECT_EQ(reported->id(), msg->id());
    }
    EXPECT_EQ(posted.count(XJActions::ACTION_MSG_SENDOK()), 0u);

    server.replyTo(XJCmdCode::CMD_GMSG(), frame(0, {"7"}, {}, {}, 1));
    auto group = im().sendGroupMessage_toGroup("refused", team());
    // The group refusal is the sixth failure, after the five one-to-one cases above.
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_SENDFAILED(), refusals.size() + 1));
    EXPECT_EQ(XJDataHelper::getGMsgByID(group->id())->status(), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(manager().pendingRequestCount(), 0u);
}

// A message whose confirmation came after the time-out was delivered all the same, yet stayed
// "send failed" and invited a duplicate.
TEST_F(XJMsgManagerSendTest, ATimedOutSendIsConfirmedWhenItsReplyComesLate)
{
    server.silentOn(XJCmdCode::CMD_MSG());
    server.silentOn(XJCmdCode::CMD_GMSG());
    auto msg = im().sendNomalMessage_to("slow", user("u2", "Bo"));
    auto group = im().sendGroupMessage_toGroup("slow too", team());
    // The requests are kept because their cmdOrder is needed further down to build replies that
    // belong to them.
    const auto request = sent(XJCmdCode::CMD_MSG()).at(0);
    const auto groupRequest = sent(XJCmdCode::CMD_GMSG()).at(0);
    EXPECT_EQ(manager().pendingRequestCount(), 2u);

    letRequestsTimeOut();
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_SENDFAILED(), 2));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(msg->id())->status(), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(manager().pendingRequestCount(), 0u) << "a timed-out request leaves the map";

    // A received message, and one the store does not know, are not the server's to confirm.
    auto received = std::make_shared<XJNormalMsg>();
    received->setId("in1");
    received->setFromID("u2");
    received->setReceivers("u1");
    received->setComingType(XJMessage::MSGCOMING_IN());
    received->setStatus(XJMessage::MSG_STATUS_RECEIVED());
    XJDataHelper::insertNormalMsg(*received);
    // Both ids arrive in well-formed confirmations ahead of the genuine late ones. The checks at
    // the end show that "in1" keeps its status and that neither id adds a success event.
    for (const std::string id : {"in1", "unknown"})
        push(XJCmdCode::CMD_MSG(), frame(0, {id, SERVER_DATE}));

    Frame late = frame(XJCmdCode::CMD_MSG(), {*msg->id(), SERVER_DATE});
    // The late reply carries the order number of a request that has already left the pending map,
    // so the message can only be found again through the id in its params.
    late.cmdOrder = request.cmdOrder;
    server.pushFrame(late);
    Frame groupLate = frame(XJCmdCode::CMD_GMSG(), {*group->id(), SERVER_DATE});
    groupLate.cmdOrder = groupRequest.cmdOrder;
    server.pushFrame(groupLate);
    flush();
    const auto stored = XJDataHelper::getNormalMsgByID(msg->id());
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(stored->date(), SERVER_DATE);
    EXPECT_EQ(XJDataHelper::getGMsgByID(group->id())->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("in1")->status(), XJMessage::MSG_STATUS_RECEIVED());
    // Two events for four confirmations: one for the one-to-one message and one for the group
    // message.
    EXPECT_EQ(posted.count(XJActions::ACTION_MSG_SENDOK()), 2u);
}

TEST_F(XJMsgManagerSendTest, ATimedOutMessageThatIsNoLongerStoredIsReportedWithoutOne)
{
    server.silentOn(XJCmdCode::CMD_MSG());
    auto msg = im().sendNomalMessage_to("gone soon", user("u2", "Bo"));
    // The request has to be out before its message is deleted, so that it is the time-out, not the
    // send, that finds the message gone.
    sent(XJCmdCode::CMD_MSG());
    XJDataHelper::deleteNormalMsgsByIdList({*msg->id()});
    letRequestsTimeOut();
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_SENDFAILED()));
    // With no stored message to hand over, the event is posted with an empty object, so listeners
    // must check has_value() before they cast.
    EXPECT_FALSE(posted.last(XJActions::ACTION_MSG_SENDFAILED())->object.has_value());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(msg->id()), nullptr);
}

namespace {

// A message of the signed-in user as an earlier run left it in the store.
std::shared_ptr<XJMessage> storeOwnMessage(const std::string& id, int64_t status, bool group)
{
    std::shared_ptr<XJMessage> msg;
    if (group) {
        auto groupMsg = std::make_shared<XJGroupMsg>();
        groupMsg->setGroupID("g1");
        msg = groupMsg;
    } else {
        auto normal = std::make_shared<XJNormalMsg>();
        normal->setReceivers("u2");
        msg = normal;
    }
    msg->setId(id);
    msg->setFromID("u1");
    msg->setComingType(XJMessage::MSGCOMING_OUT());
    msg->setStatus(status);
    msg->setDate("1767225600000000");
    // Saving directly skips the send, so no request is pending for this message. That is what
    // makes it look like one left by an earlier run.
    XJIM::getInstance().saveMessage(msg);
    return msg;
}

void storeFileOf(const std::string& msgID, int64_t status)
{
    XJAttach attach;
    // The attachment reuses the message id as its own id, which is enough for one file per
    // message.
    attach.setId(msgID);
    attach.setMsgID(msgID);
    attach.setName("report.bin");
    attach.setType(XJAttach::TYPE_FILE());
    attach.setStatus(status);
    XJDataHelper::insertAttach(attach);
}

} // namespace

// A message whose send an earlier run's end cut off stayed "sending" for good: nothing but the
// reply or time-out that died with that run moved it on, so it could never be sent again.
TEST_F(XJMsgManagerSendTest, ASignInFailsWhatAnEarlierRunLeftSendingAndLeavesThisSessionsSends)
{
    // The silence keeps this send unanswered across the logout and the new sign-in, so it is still
    // pending when the leftovers are failed.
    server.silentOn(XJCmdCode::CMD_MSG());
    const auto awaited = im().sendNomalMessage_to("on its way", user("u2", "Bo"));
    ASSERT_EQ(sent(XJCmdCode::CMD_MSG()).size(), 1u);

    storeOwnMessage("left-text", XJMessage::MSG_STATUS_DEFAULT(), false);
    storeOwnMessage("left-group", XJMessage::MSG_STATUS_DEFAULT(), true);
    storeOwnMessage("left-upload", XJMessage::MSG_STATUS_DEFAULT(), false);
    // The two files differ only in status: 5 must become 4 at the sign-in, while 3 must stay 3.
    // Both messages fail either way.
    storeFileOf("left-upload", 5);
    storeOwnMessage("left-uploaded", XJMessage::MSG_STATUS_DEFAULT(), false);
    storeFileOf("left-uploaded", 3);
    storeOwnMessage("sent", XJMessage::MSG_STATUS_SENDOK(), false);
    auto received = std::make_shared<XJNormalMsg>();
    received->setId("received");
    received->setFromID("u2");
    received->setReceivers("u1");
    received->setComingType(XJMessage::MSGCOMING_IN());
    // This is the same status as the leftovers have, so only its incoming direction keeps the
    // message from being failed.
    received->setStatus(XJMessage::MSG_STATUS_DEFAULT());
    XJDataHelper::insertNormalMsg(*received);

    ASSERT_EQ(im().logout(), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_LOGOUT_OK_DONE()));
    ASSERT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(), server.port(),
                                                                              "ann", "secret", ""),
              XJIM::NO_ERR());
    // The second sign-in is awaited because the one made during set-up has already been counted.
    ASSERT_TRUE(waitFor(XJActions::ACTION_LOGIN_OK(), 2));

    const auto statusOf = [](const std::string& id) { return XJDataHelper::getNormalMsgByID(id)->status(); };
    EXPECT_EQ(statusOf("left-text"), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(XJDataHelper::getGMsgByID("left-group")->status(), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(statusOf("left-upload"), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(XJDataHelper::getAttachs("left-upload").at(0)->status(), 4) << "its upload can be started again";
    EXPECT_EQ(statusOf("left-uploaded"), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(XJDataHelper::getAttachs("left-uploaded").at(0)->status(), 3) << "its file is on the server already";
    EXPECT_EQ(statusOf("sent"), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(statusOf("received"), XJMessage::MSG_STATUS_DEFAULT());
    // In the store this message looks just like "left-text": outgoing and with the default status.
    // It is spared because its request still waits in this session.
    EXPECT_EQ(statusOf(*awaited->id()), XJMessage::MSG_STATUS_DEFAULT()) << "its reply may still come";

    // The screens hear of each, before they hear of the sign-in.
    std::set<std::string> reportedBeforeSignIn;
    std::size_t signIns = 0;
    for (const auto& event : posted.notifications()) {
        // Events are walked in the order they were posted, and failures count only until the
        // second sign-in is seen. A failure reported after it would be missing from the set, and
        // one reported for the awaited message before it would be an extra entry; either breaks
        // the comparison.
        if (event.name == XJActions::ACTION_LOGIN_OK())
            ++signIns;
        else if (event.name == XJActions::ACTION_MSG_SENDFAILED() && signIns < 2)
            reportedBeforeSignIn.insert(std::any_cast<std::shared_ptr<XJMessage>>(event.object)->id().value_or(""));
    }
    EXPECT_EQ(reportedBeforeSignIn, (std::set<std::string>{"left-text", "left-group", "left-upload", "left-uploaded"}));

    // The send of this session ends by its own time-out.
    letRequestsTimeOut();
    // The time-out still reaches the message after the logout and new sign-in, so sparing it
    // earlier does not leave it sending for good.
    EXPECT_EQ(statusOf(*awaited->id()), XJMessage::MSG_STATUS_SENDFAILED());
}
