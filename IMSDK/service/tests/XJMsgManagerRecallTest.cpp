// Recall, favourites kept on the server and meeting invitations, as replies and notices reach the
// message manager.

#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/service/tests/MsgManagerTestSupport.h"

namespace {

// Writes chats, group chats and file rows straight to the store, scripts the server's answer for
// each command code, and then compares the store with the notifications.
class XJMsgManagerRecallTest : public MsgManagerTest {
protected:
    // The second is an offset that sets the order of messages: 2 gives the date
    // "1767225602000000", later than the one from 1. The recent row depends on this order.
    static std::shared_ptr<XJNormalMsg> storeChat(const std::string& id, const std::string& from,
                                                  const std::string& to, int second, const std::string& subject)
    {
        auto msg = std::make_shared<XJNormalMsg>();
        msg->setId(id);
        msg->setFromID(from);
        msg->setReceivers(to);
        msg->setType("0");
        msg->setDate(std::to_string(1767225600 + second) + "000000");
        msg->setSubject(subject);
        // A message counts as sent by the user only if its sender is exactly "u1" in lower case;
        // all others are marked as incoming.
        msg->setComingType(from == "u1" ? 1 : 0);
        XJDataHelper::insertNormalMsg(*msg);
        return msg;
    }

    static std::shared_ptr<XJGroupMsg> storeGroupChat(const std::string& id, int second, const std::string& subject)
    {
        auto msg = std::make_shared<XJGroupMsg>();
        msg->setId(id);
        msg->setFromID("u2");
        msg->setGroupID("g1");
        msg->setType("11");
        msg->setDate(std::to_string(1767225600 + second) + "000000");
        msg->setSubject(subject);
        XJDataHelper::insertGMsg(*msg);
        return msg;
    }

    // Gives a message a file without a body to parse; a recall collects these file ids for its
    // request.
    static void storeFileRow(const std::string& msgID, const std::string& fileID)
    {
        XJAttach row;
        row.setMsgID(msgID);
        row.setId(fileID);
        row.setType(XJAttach::TYPE_FILE());
        XJDataHelper::insertAttach(row);
    }

    // Describes each favourite as id and content, such as "c2:hi", with "-" for a missing part.
    // Sorting makes the result independent of the order in which the store returns them.
    static std::vector<std::string> favourites()
    {
        std::vector<std::string> ids;
        for (const auto& collect : XJDataHelper::getCollects())
            ids.push_back(collect->ID().value_or("-") + ":" + collect->content().value_or("-"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static std::string favouriteList(const std::string& records)
    {
        return "<body>" + records + "</body>";
    }
};

} // namespace

// The login id may carry capitals while the store keeps ids lower-cased.
TEST_F(XJMsgManagerRecallTest, ARecalledSentMessageLeavesAndItsReceiversRowShowsTheOneBefore)
{
    XJSignedInUser::loginInfo()->setUserID("U1");
    storeChat("m1", "u1", "u2", 1, "first");
    auto recalled = storeChat("m2", "u1", "u2", 2, "oops");
    // Three files show that the ids are sent as one comma-separated property, "f1,f2,f3".
    for (const auto* id : {"f1", "f2", "f3"})
        storeFileRow("m2", id);
    // The row has to show the newer message first, otherwise finding "first" after the recall
    // would prove nothing.
    ASSERT_EQ(XJDataHelper::getRecentByID("u2")->content(), "oops");

    // The answer is scripted before the request goes out. Its first parameter "0" means success;
    // the next test sends "3" in that place with the same status and the message stays.
    server.replyTo(XJCmdCode::CMD_UDM(), frame(0, {"0", "d"}));
    ASSERT_EQ(im().undoMessage(recalled), XJIM::NO_ERR());
    // The reply is handled asynchronously, so the store may be read only once the notification has
    // come.
    ASSERT_TRUE(waitFor(XJActions::ACTION_UNDO_MESSAGE_DONE()));

    const auto request = sent(XJCmdCode::CMD_UDM()).at(0);
    EXPECT_EQ(request.props.at("fguid"), "f1,f2,f3");
    EXPECT_EQ(request.props.at("msgid"), "m2");
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m2"), nullptr);
    EXPECT_TRUE(XJDataHelper::getAttachs("m2").empty());
    EXPECT_EQ(XJDataHelper::getRecentByID("u2")->content(), "first");
    EXPECT_EQ(manager().pendingRequestCount(), 0u);
}

TEST_F(XJMsgManagerRecallTest, ARefusedRecallKeepsTheMessageAndIsStillReported)
{
    auto msg = storeChat("m1", "u1", "u2", 1, "stays");
    // A recall can be refused in two ways: by status 1, or by status 0 with a first parameter
    // other than "0". Both must leave the message in place.
    for (const auto& [status, params] :
         std::vector<std::pair<uint8_t, std::vector<std::string>>>{{1, {"9"}}, {0, {"3", "d"}}}) {
        // Recorded notifications add up over the rounds. Waiting for one more than before keeps
        // the first round's report from satisfying the second wait.
        const size_t before = posted.count(XJActions::ACTION_UNDO_MESSAGE_DONE());
        server.replyTo(XJCmdCode::CMD_UDM(), frame(0, params, {}, {}, status));
        im().undoMessage(msg);
        ASSERT_TRUE(waitFor(XJActions::ACTION_UNDO_MESSAGE_DONE(), before + 1));
        EXPECT_NE(XJDataHelper::getNormalMsgByID("m1"), nullptr);
    }
    EXPECT_EQ(sent(XJCmdCode::CMD_UDM()).at(0).props.count("fguid"), 0u) << "no files, no fguid";
}

TEST_F(XJMsgManagerRecallTest, ARecallNoticeRemovesAGroupMessageAndRecomputesOnlyItsGroupsRow)
{
    storeGroupChat("g-old", 1, "earlier");
    storeGroupChat("g-new", 2, "taken back");
    storeChat("m1", "u2", "u1", 3, "unrelated");
    // The notice writes the group as "G1" while the row is stored under "g1", so the match must
    // not depend on letter case.
    server.pushFrame(frame(XJCmdCode::CMD_NTE_UDM(), {"S1", "u2", "d"}, {{"msgid", "g-new"}, {"groupid", "G1"}}));
    server.pushFrame(frame(XJCmdCode::CMD_NTE_UDM(), {"S1", "u2", "d"}, {{"groupid", "g1"}}));  // names no message
    // Both notices are reported, even the one without a message id; that one simply removes
    // nothing.
    ASSERT_TRUE(waitFor(XJActions::ACTION_NTE_UNDOMESSAGE_DONE(), 2));
    EXPECT_EQ(XJDataHelper::getGMsgByID("g-new"), nullptr);
    EXPECT_NE(XJDataHelper::getGMsgByID("g-old"), nullptr);
    EXPECT_EQ(XJDataHelper::getRecentByID("g1")->content(), "earlier");
    // User u2 also sent the recalled group message, yet the one-to-one row under that id keeps its
    // content, so the recomputation goes by group and not by sender.
    EXPECT_EQ(XJDataHelper::getRecentByID("u2")->content(), "unrelated");
}

// A refused or broken list leaves the stored favourites as they were.
TEST_F(XJMsgManagerRecallTest, TheFavouritesListIsReplacedOnlyByAListTheServerGave)
{
    // The favourite's body is XML escaped inside XML. Unescaped, its File element holds
    // "a.txt;F1", the file's name and its id, and this becomes the one attachment row expected for
    // c1.
    const std::string withFile =
        "<m s1=\"c1\"><d>&lt;XTF&gt;&lt;File type=\"0\"&gt;a.txt;F1&lt;/File&gt;&lt;/XTF&gt;</d></m>";
    server.replyTo(XJCmdCode::CMD_GCMSG(),
                   frame(0, {}, {}, favouriteList(withFile + "<m s1=\"c2\"><d>&lt;XTF&gt;&lt;Text&gt;hi&lt;/Text&gt;&lt;/XTF&gt;</d></m>")));
    im().getCollectMsg();
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_COLLECTMSG_DONE()));
    ASSERT_EQ(favourites().size(), 2u);
    EXPECT_EQ(favourites()[1], "c2:hi");
    EXPECT_EQ(XJDataHelper::getAttachs("c1").size(), 1u);

    server.replyTo(XJCmdCode::CMD_GCMSG(), frame(0, {"12"}, {}, {}, 1));
    im().getCollectMsg();
    // The second wait asks for a total of 2 because the first fetch has already been counted.
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_COLLECTMSG_DONE(), 2));
    EXPECT_EQ(favourites().size(), 2u) << "a refused fetch keeps the list";

    // A shorter list now removes c2. Record c1 arrives for the second time, so its rows must be
    // replaced and not added to, which would give 2.
    server.replyTo(XJCmdCode::CMD_GCMSG(), frame(0, {}, {}, favouriteList(withFile)));
    im().getCollectMsg();
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_COLLECTMSG_DONE(), 3));
    ASSERT_EQ(favourites().size(), 1u);
    EXPECT_EQ(XJDataHelper::getAttachs("c1").size(), 1u) << "a fetched favourite's rows are written once";
}

TEST_F(XJMsgManagerRecallTest, SavingAndRemovingAFavouriteFollowTheServersAnswer)
{
    auto team = std::make_shared<XJGroup>();
    team->setID("g1");
    team->setName("Team");
    XJDataHelper::insertGroup(*team);
    auto msg = storeGroupChat("g-1", 1, "quoted");
    // These fields are set after the row was inserted, so they exist only on this object. The save
    // has to work from the message it is handed.
    msg->setFromName("Bo");
    msg->setContentType("Text/Xtf");
    // The quoted original must not reach the server or the stored favourite; only "answer" remains
    // as the content.
    msg->setBody("<XTF><original>m0;Li</original><Text>answer</Text></XTF>");

    // The id "c9" is given by the server in its reply, and the favourite is stored and later
    // removed under it.
    server.replyTo(XJCmdCode::CMD_CMSG(), frame(0, {"c9", "2026-01-01 00:00:00"}));
    im().saveCollectMsg(msg);
    ASSERT_TRUE(waitFor(XJActions::ACTION_SAVE_COLLECTMSG_DONE()));
    const auto save = sent(XJCmdCode::CMD_CMSG()).at(0);
    // For a group message the source is written as the group's name and the sender's name joined
    // by a hyphen.
    EXPECT_EQ(save.params.at(2), "Team-Bo");
    EXPECT_EQ(save.content.find("original"), std::string::npos) << save.content;
    EXPECT_EQ(favourites(), std::vector<std::string>{"c9:answer"});

    server.replyTo(XJCmdCode::CMD_CMSG(), frame(0, {"5"}, {}, {}, 1));
    im().saveCollectMsg(msg);
    ASSERT_TRUE(waitFor(XJActions::ACTION_SAVE_COLLECTMSG_DONE(), 2));
    EXPECT_EQ(favourites().size(), 1u) << "a refused save stores nothing";

    server.replyTo(XJCmdCode::CMD_RCMSG(), frame(0, {"3"}, {}, {}, 1));
    im().removeCollectMsg("c9");
    ASSERT_TRUE(waitFor(XJActions::ACTION_REMOVE_COLLECTMSG_DONE()));
    EXPECT_EQ(favourites().size(), 1u) << "a refused removal keeps the favourite";
    server.replyTo(XJCmdCode::CMD_RCMSG(), frame(0, {"0"}));
    im().removeCollectMsg("c9");
    ASSERT_TRUE(waitFor(XJActions::ACTION_REMOVE_COLLECTMSG_DONE(), 2));
    EXPECT_TRUE(favourites().empty());
    // The notification carries the removed favourite's id as a plain string.
    EXPECT_EQ(std::any_cast<std::string>(posted.last(XJActions::ACTION_REMOVE_COLLECTMSG_DONE())->object), "c9");
    EXPECT_EQ(manager().pendingRequestCount(), 0u);
}

TEST_F(XJMsgManagerRecallTest, RequestsWithoutAnAnswerLeaveTheMap)
{
    // With the server silent on these codes, no reply can take a request out of the map, so only
    // the time-out is left to do it.
    for (const int16_t code : {XJCmdCode::CMD_UDM(), XJCmdCode::CMD_CMSG(), XJCmdCode::CMD_RCMSG()})
        server.silentOn(code);
    auto msg = storeChat("m1", "u1", "u2", 1, "x");
    im().undoMessage(msg);
    im().saveCollectMsg(msg);
    im().removeCollectMsg("c1");
    // Waits until the last of the three requests has reached the server before they are counted.
    sent(XJCmdCode::CMD_RCMSG());
    EXPECT_EQ(manager().pendingRequestCount(), 3u);
    letRequestsTimeOut();
    EXPECT_EQ(manager().pendingRequestCount(), 0u);
    // A time-out is not a success: the message whose recall went unanswered is still stored.
    EXPECT_NE(XJDataHelper::getNormalMsgByID("m1"), nullptr);
}

TEST_F(XJMsgManagerRecallTest, AMeetingInvitationIsAcknowledgedListedAndReported)
{
    server.pushFrame(frame(XJCmdCode::CMD_NTE_AV_MEETING(), {"MeetReq", "guid", "S1", "u2", "Bo", "1", "d1"},
                           {{"ack", "MA"}, {"subject", "Weekly"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NTE_AV_MEETING_DONE()));
    const auto acks = sent(XJCmdCode::CMD_ACK());
    EXPECT_EQ(acks.at(0).params.at(0), "MA");
    // Meeting invitations share one recent row under the fixed id "avmeeting_id" and not under the
    // inviter's id; its content is the subject from the notice.
    auto row = XJDataHelper::getRecentByID("avmeeting_id");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->content(), "Weekly");
}
