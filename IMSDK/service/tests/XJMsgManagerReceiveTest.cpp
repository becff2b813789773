// Receiving: a notice, the fetch of its message, storing, acknowledging and reporting it, and the
// read marks in both directions.

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/MsgManagerTestSupport.h"

namespace {

// Notices, replies and stored rows all use this one date, so no result here depends on which
// message is newer.
constexpr const char* DATE = "1767225600000000";

// Plays the server's part: it announces a message, answers the fetch that follows, and then reads
// back which frames the client sent. The reply must be set with fetchReturns before the
// announcement, since the client fetches as soon as the notice arrives.
class XJMsgManagerReceiveTest : public MsgManagerTest {
protected:
    // Derives the second acknowledgement value from the first, so "A1" should come back as the
    // pair "A1", "p-A1". The properties are taken by value, and the two set here replace any the
    // caller passed under the same names.
    void announce(const std::string& msgID, const std::string& ack, Props more = {})
    {
        more["ack"] = ack;
        more["ackparam"] = "p-" + ack;
        server.pushFrame(frame(XJCmdCode::CMD_NTE_MSG(), {msgID, "u2", "S1", "Bo", DATE}, more));
    }

    // The reply to every fetch: the message from "u2" to the user.
    void fetchReturns(const std::string& msgID, const std::string& body, Props more = {},
                      std::vector<std::string> head = {})
    {
        // These are the defaults of an ordinary text message; a caller's properties are laid over
        // them, replacing those of the same name, such as msgtype, and adding others, such as
        // msgflag.
        Props props = {{"content-type", "Text/Xtf"}, {"senddate", DATE}, {"subject", "s"},
                       {"msgtype", "0"}, {"receive-users", "u1;Ann"}};
        for (const auto& [key, value] : more)
            props[key] = value;
        // The reply belongs to the command and not to a message id, so every later fetch gets it
        // until it is set again. Without a given head the sender is "U2" in capitals, which the
        // store is expected to hold as "u2".
        server.replyTo(XJCmdCode::CMD_RCM(),
                       frame(0, head.empty() ? std::vector<std::string>{msgID, "U2", "S1", "Bo"} : head, props, body));
    }

    // The message acknowledgements, without those of the flushes.
    std::vector<std::vector<std::string>> acks() const
    {
        std::vector<std::vector<std::string>> result;
        // An acknowledgement with no parameters is kept in the result, so an empty one would show
        // up in the comparisons. The emptiness test also has to come first, because the first
        // parameter is read next.
        for (const auto& frame : server.receivedWithCode(XJCmdCode::CMD_ACK()))
            if (frame.params.empty() || frame.params[0] != "flush")
                result.push_back(frame.params);
        return result;
    }

    // The fetches and message acknowledgements the client sent, in order.
    std::vector<int16_t> fetchesAndAcks() const
    {
        std::vector<int16_t> codes;
        for (const auto& frame : server.received()) {
            const bool flushing = !frame.params.empty() && frame.params[0] == "flush";
            // Only one-to-one fetches and acknowledgements are listed; the group commands have
            // codes of their own and do not appear.
            if (frame.cmdCode == XJCmdCode::CMD_RCM() || (frame.cmdCode == XJCmdCode::CMD_ACK() && !flushing))
                codes.push_back(frame.cmdCode);
        }
        return codes;
    }
};

} // namespace

TEST_F(XJMsgManagerReceiveTest, AnAnnouncedMessageIsFetchedStoredAcknowledgedAndReportedOnce)
{
    // The body has three parts, a text, a file and a mention, and each becomes one attachment row,
    // hence the 3 expected below.
    fetchReturns("m1", "<XTF><Text>see</Text><File name=\"r\" size=\"3\" fshost=\"h\" type=\"2\">r.pdf;F1</File>"
                       "<at>u1;Ann</at></XTF>");
    announce("m1", "A1", {{"datapath", "dp"}});
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_RECEIVED()));

    const auto fetch = sent(XJCmdCode::CMD_RCM()).at(0);
    EXPECT_EQ(fetch.params.at(0), "m1");
    // The acknowledgements are read only after a flush, so that one still on its way is not
    // missed. The flush sends an acknowledgement of its own, which the helpers leave out.
    flush();
    EXPECT_EQ(acks(), (std::vector<std::vector<std::string>>{{"A1", "p-A1"}}));
    // Beyond the counts, this fixes the order: one fetch, then one acknowledgement, and nothing
    // acknowledged before the message was fetched.
    EXPECT_EQ(fetchesAndAcks(), (std::vector<int16_t>{XJCmdCode::CMD_RCM(), XJCmdCode::CMD_ACK()}));
    auto stored = XJDataHelper::getNormalMsgByID("m1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->fromID(), "u2");
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_RECEIVED());
    EXPECT_EQ(XJDataHelper::getAttachs("m1").size(), 3u);
    // The notification hands over the message object itself; the cast needs exactly this shared
    // pointer type.
    auto reported = std::any_cast<std::shared_ptr<XJNormalMsg>>(posted.last(XJActions::ACTION_MSG_RECEIVED())->object);
    EXPECT_EQ(reported->id(), "m1");
}

// The server forgets an acknowledged message: one the store refused must come again.
TEST_F(XJMsgManagerReceiveTest, AMessageThatCannotBeStoredIsNotAcknowledged)
{
    fetchReturns("m1", "<XTF><Text>a</Text><Text>b</Text></XTF>", {}, {"m1"});  // no sender: the store refuses it
    announce("m1", "A1");
    // No notification is expected here to wait for, so the test waits for the fetch and then
    // flushes before it checks that nothing was acknowledged or reported.
    sent(XJCmdCode::CMD_RCM());
    flush();
    EXPECT_TRUE(acks().empty());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1"), nullptr);
    EXPECT_TRUE(XJDataHelper::getAttachs("m1").empty()) << "its rows went with it";
    EXPECT_EQ(posted.count(XJActions::ACTION_MSG_RECEIVED()), 0u);
}

TEST_F(XJMsgManagerReceiveTest, ASecondDeliveryIsAcknowledgedButNeitherStoredNorReportedAgain)
{
    fetchReturns("m1", "<XTF><Text>a</Text><Text>b</Text></XTF>");
    announce("m1", "A1");
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_RECEIVED()));
    // The second announcement carries a different acknowledgement id, so the two answers can be
    // told apart. The message is fetched again although it is stored, and acknowledging it keeps
    // the server from holding on to it.
    announce("m1", "A2");
    sent(XJCmdCode::CMD_RCM(), 2);
    flush();
    EXPECT_EQ(acks(), (std::vector<std::vector<std::string>>{{"A1", "p-A1"}, {"A2", "p-A2"}}));
    EXPECT_EQ(posted.count(XJActions::ACTION_MSG_RECEIVED()), 1u);
    // The two text parts make 2 rows; a second store would have left 4.
    EXPECT_EQ(XJDataHelper::getAttachs("m1").size(), 2u);
}

TEST_F(XJMsgManagerReceiveTest, SignalsOfOtherDevicesAreAcknowledgedButNotKept)
{
    // Flags "2" and "3" and type "13" mark messages that are dropped, while flags "1" and "4" are
    // kept. The table varies one property at a time from an ordinary message.
    const struct {
        const char* flag;
        const char* type;
        bool kept;
    } cases[] = {{"2", "0", false}, {"3", "0", false}, {"0", "13", false}, {"1", "0", true}, {"4", "0", true}};
    size_t reported = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto id = "m" + std::to_string(i);
        fetchReturns(id, "<XTF><Text>x</Text></XTF>", {{"msgflag", cases[i].flag}, {"msgtype", cases[i].type}});
        announce(id, "A" + std::to_string(i));
        // The server's record grows over the loop, so case i waits for i + 1 fetches in all.
        sent(XJCmdCode::CMD_RCM(), i + 1);
        flush();
        // The expected total of reports after the five cases runs 0, 0, 0, 1, 2, whereas the
        // acknowledgements rise by one every time.
        reported += cases[i].kept ? 1 : 0;
        EXPECT_EQ(acks().size(), i + 1) << "flag " << cases[i].flag << " type " << cases[i].type;
        EXPECT_EQ(XJDataHelper::getNormalMsgByID(id) != nullptr, cases[i].kept) << "flag " << cases[i].flag;
        EXPECT_EQ(posted.count(XJActions::ACTION_MSG_RECEIVED()), reported);
    }
}

TEST_F(XJMsgManagerReceiveTest, ReadMarksFromTheNoticeOrFromAnotherDeviceAreKept)
{
    fetchReturns("m1", "<XTF><Text>x</Text></XTF>");
    announce("m1", "A1", {{"isreaded", "1"}});
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_RECEIVED()));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1")->status(), XJMessage::MSG_STATUS_RECEIVEACKED());

    // Read elsewhere before it arrived here.
    server.pushFrame(frame(XJCmdCode::CMD_NTE_PLATFORM_OPM(), {"m2", "1"}, {{"ack", "R2"}}));
    // The mark for m2 came while the store had no such message, so it has to be remembered until
    // the message is stored and then be applied to it.
    fetchReturns("m2", "<XTF><Text>y</Text></XTF>");
    announce("m2", "A2");
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_RECEIVED(), 2));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m2")->status(), XJMessage::MSG_STATUS_RECEIVEACKED());
    EXPECT_EQ(posted.count(XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE()), 1u);

    // The user's own receipt is applied when the server confirms it, and only then.
    fetchReturns("m3", "<XTF><Text>z</Text></XTF>");
    announce("m3", "A3");
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_RECEIVED(), 3));
    // The second parameter decides: with "NO" the reply is still reported, but the status stays as
    // received.
    server.replyTo(XJCmdCode::CMD_SMR(), frame(0, {"m3", "NO"}));
    // The return code says only that the receipt was sent off; the stored status changes later,
    // with the server's reply.
    EXPECT_EQ(im().setNomalMsgReaded(XJDataHelper::getNormalMsgByID("m3")), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_OPENMSG_DONE()));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m3")->status(), XJMessage::MSG_STATUS_RECEIVED());
    server.replyTo(XJCmdCode::CMD_SMR(), frame(0, {"m3", "OK"}));
    // The message is read from the store again, so the second attempt starts from the unchanged
    // status and only "OK" moves it to read.
    im().setNomalMsgReaded(XJDataHelper::getNormalMsgByID("m3"));
    ASSERT_TRUE(waitFor(XJActions::ACTION_OPENMSG_DONE(), 2));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m3")->status(), XJMessage::MSG_STATUS_RECEIVEACKED());
}

// A message already stored takes its read mark at once: the peer's receipt for one the user sent,
// and a reading on another device for one the user received, one-to-one or in a group.
TEST_F(XJMsgManagerReceiveTest, ReadMarksOfStoredMessagesAreSavedAtOnce)
{
    // One row for each kind of read mark: a message the user sent, one the user received, and one
    // received in a group.
    XJNormalMsg sent;
    sent.setId("out1");
    sent.setFromID("u1");
    sent.setReceivers("u2");
    sent.setComingType(XJMessage::MSGCOMING_OUT());
    sent.setStatus(XJMessage::MSG_STATUS_SENDOK());
    XJNormalMsg received;
    received.setId("in1");
    received.setFromID("u2");
    received.setReceivers("u1");
    received.setStatus(XJMessage::MSG_STATUS_RECEIVED());
    XJGroupMsg inGroup;
    inGroup.setId("gin1");
    inGroup.setFromID("u2");
    inGroup.setGroupID("g1");
    inGroup.setType(XJMessage::MSGTYPE_GROUP());
    inGroup.setStatus(XJMessage::MSG_STATUS_RECEIVED());
    // The two one-to-one messages share type "0"; the group message has its own type and is
    // inserted through its own call, so it stays out of this loop.
    for (auto* msg : {&sent, &received}) {
        msg->setType("0");
        msg->setDate(DATE);
        ASSERT_TRUE(XJDataHelper::insertNormalMsg(*msg));
    }
    inGroup.setDate(DATE);
    ASSERT_TRUE(XJDataHelper::insertGMsg(inGroup));

    server.pushFrame(frame(XJCmdCode::CMD_NTE_OPM(), {"out1", "U2", "S2", "Bo"}, {{"ack", "R1"}}));
    server.pushFrame(frame(XJCmdCode::CMD_NTE_PLATFORM_OPM(), {"in1", "1"}, {{"ack", "R2"}}));
    // The parameters are ordered differently from the one-to-one notice: the group comes first and
    // the message id third. The group is written as "G1" although it is stored as "g1".
    server.pushFrame(frame(XJCmdCode::CMD_NTE_PLATFORM_GOPM(), {"G1", "Team", "gin1", "1"},
                           {{"ack", "R3"}, {"ackparam", "P3"}}));
    flush();

    // The status depends on the direction: the peer's receipt turns a sent message into
    // acknowledged by the receiver, while a reading on another device marks a received one as
    // read.
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("out1")->status(), XJMessage::MSG_STATUS_SENDACKED());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("in1")->status(), XJMessage::MSG_STATUS_RECEIVEACKED());
    EXPECT_EQ(XJDataHelper::getGMsgByID("gin1")->status(), XJMessage::MSG_STATUS_RECEIVEACKED());
    for (const auto& action : {XJActions::ACTION_NOTIFY_OPENMSG_DONE(), XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE(),
                               XJActions::ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE()})
        EXPECT_EQ(posted.count(action), 1u) << action;
}

// A notice was once dropped after three unanswered fetches, so on a slow server its message came
// only with the next sign-in. Now each time-out asks once more, one fetch at a time per message
// however often the server announces it, until the message comes.
TEST_F(XJMsgManagerReceiveTest, AnUnansweredFetchIsAskedAgainAtEachTimeOutUntilTheMessageComes)
{
    // Silence leaves every fetch open, so that only time-outs drive what happens next.
    server.silentOn(XJCmdCode::CMD_RCM());
    server.pushFrame(frame(XJCmdCode::CMD_NTE_MSG(), {"", "u2", "S1", "Bo", DATE}));  // names no message
    announce("m1", "A1");
    announce("m1", "A1");
    // Each announcement of m1 leads to a fetch, so two are out before the first time-out. The
    // notice without an id must cause none, which the loop over the fetches confirms by finding
    // only m1.
    sent(XJCmdCode::CMD_RCM(), 2);
    constexpr size_t rounds = 6;
    for (size_t round = 0; round < rounds; ++round) {
        letRequestsTimeOut();
        flush();
    }
    const auto fetches = server.receivedWithCode(XJCmdCode::CMD_RCM());
    // Asked again in every round, and no more often than a fetch can time out.
    constexpr size_t timeOuts = rounds * (XJCmdManager::TIMEOUT_MILLIS + 2 * XJCmdManager::CHECK_INTERVAL_MILLIS) /
                                XJCmdManager::TIMEOUT_MILLIS;
    // At least one repeat in each of the six rounds, on top of the first two fetches, makes 8 the
    // minimum.
    EXPECT_GE(fetches.size(), 2 + rounds);
    // A round may last longer than one time-out by up to two check intervals, so six rounds can
    // hold more than six time-outs. The bound divides that whole span by the time-out, rounded
    // down, and allows one repeat for each.
    EXPECT_LE(fetches.size(), 2 + timeOuts);
    for (const auto& fetch : fetches)
        EXPECT_EQ(fetch.params.at(0), "m1");
    EXPECT_TRUE(acks().empty());

    // Setting a reply ends the silence. The message is not announced again, so it can come only
    // through the next repeated fetch.
    fetchReturns("m1", "<XTF><Text>at last</Text></XTF>");
    letRequestsTimeOut();
    ASSERT_TRUE(waitFor(XJActions::ACTION_MSG_RECEIVED()));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1")->content(), "at last");
    flush();
    // The two announcements carried the same acknowledgement id, and it is sent back once only.
    EXPECT_EQ(acks(), (std::vector<std::vector<std::string>>{{"A1", "p-A1"}}));
}

TEST_F(XJMsgManagerReceiveTest, AGroupMessageIsStoredWithItsGroupAndMentionThenAcknowledged)
{
    auto team = std::make_shared<XJGroup>();
    team->setID("g1");
    team->setName("Team");
    XJDataHelper::insertGroup(*team);
    // The reply differs from what must be stored or reported: type "5" becomes the group type, and
    // flag "2", which drops a one-to-one message, has no such effect here. The mention names "U1"
    // in capitals and still has to count as a mention of the user.
    server.replyTo(XJCmdCode::CMD_GRM(),
                   frame(0, {"G1", "gm1"},
                         {{"senderid", "U2"}, {"senddate", DATE}, {"sendername", "Bo"}, {"msgflag", "2"},
                          {"content-type", "Text/Xtf"}, {"msgtype", "5"}},
                         "<XTF><at>U1;Ann</at><Text>look</Text></XTF>"));
    server.pushFrame(frame(XJCmdCode::CMD_NTE_GMSG(), {"G1", "Team", "gm1", "u2", "S1", "Bo", DATE},
                           {{"ack", "GA"}, {"ackparam", "GP"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_GMSG_RECEIVED()));
    flush();

    const auto gacks = server.receivedWithCode(XJCmdCode::CMD_GACK());
    ASSERT_EQ(gacks.size(), 1u);
    // Group messages have their own acknowledgement command, which puts the group's id, in lower
    // case, before the two values from the notice.
    EXPECT_EQ(gacks[0].params, (std::vector<std::string>{"g1", "GA", "GP"}));
    auto reported = std::any_cast<std::shared_ptr<XJGroupMsg>>(posted.last(XJActions::ACTION_GMSG_RECEIVED())->object);
    EXPECT_TRUE(reported->isAtMe());
    EXPECT_EQ(reported->groupName(), "Team");
    auto stored = XJDataHelper::getGMsgByID("gm1");
    ASSERT_NE(stored, nullptr) << "group messages are kept whatever their flag";
    EXPECT_EQ(stored->type(), XJMessage::MSGTYPE_GROUP());
    // The mention and the text each make one row.
    EXPECT_EQ(XJDataHelper::getAttachs("gm1").size(), 2u);
}
