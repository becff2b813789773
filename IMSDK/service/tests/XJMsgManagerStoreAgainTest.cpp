// Messages the store could not take (a full disk, a busy account file) stay with the server, which
// keeps what is not acknowledged; they are fetched again once storing works, not only at the next
// sign-in.

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJSqlConnection.h"
#include "IMSDK/manager/XJUnstoredMsgs.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/MsgManagerTestSupport.h"

namespace {

constexpr const char* STORE_DATE = "1767225600000000";

class XJMsgManagerStoreAgainTest : public MsgManagerTest {
protected:
    void SetUp() override
    {
        MsgManagerTest::SetUp();
        // Every fetch is answered with its message from "u2"; "refused" comes without a sender,
        // which the store refuses whatever the room on the disk.
        answer(XJCmdCode::CMD_RCM(), [](const Frame& request) {
            const std::string id = request.params.empty() ? "" : request.params[0];
            const auto head = id == "refused" ? std::vector<std::string>{id} : std::vector<std::string>{id, "U2", "S1", "Bo"};
            return frame(0, head,
                         {{"content-type", "Text/Xtf"}, {"senddate", STORE_DATE}, {"subject", "s"}, {"msgtype", "0"},
                          {"receive-users", "u1;Ann"}},
                         "<XTF><Text>one</Text><Text>two</Text></XTF>");
        });
        answer(XJCmdCode::CMD_GRM(), [](const Frame& request) {
            return frame(0, {request.params.at(0), request.params.at(1)},
                         {{"senderid", "U2"}, {"senddate", STORE_DATE}, {"sendername", "Bo"},
                          {"content-type", "Text/Xtf"}, {"msgtype", "5"}},
                         "<XTF><Text>to the team</Text></XTF>");
        });
    }

    void announce(const std::vector<std::string>& ids)
    {
        const size_t before = server.receivedWithCode(XJCmdCode::CMD_RCM()).size();
        for (const auto& id : ids)
            server.pushFrame(frame(XJCmdCode::CMD_NTE_MSG(), {id, "u2", "S1", "Bo", STORE_DATE},
                                   {{"ack", "A-" + id}, {"ackparam", "P-" + id}}));
        sent(XJCmdCode::CMD_RCM(), before + ids.size());
        flush();
    }

    void announceGroupMsg(const std::string& id)
    {
        const size_t before = server.receivedWithCode(XJCmdCode::CMD_GRM()).size();
        server.pushFrame(frame(XJCmdCode::CMD_NTE_GMSG(), {"g1", "Team", id, "u2", "S1", "Bo", STORE_DATE},
                               {{"ack", "GA-" + id}, {"ackparam", "GP-" + id}}));
        sent(XJCmdCode::CMD_GRM(), before + 1);
        flush();
    }

    // What a full disk does to every new message.
    static void refuseStoring(bool refuse)
    {
        const auto db = XJDataAccess::connection();
        if (refuse) {
            ASSERT_TRUE(db->executeUpdate(
                "CREATE TEMP TRIGGER refuse BEFORE INSERT ON Message BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
            ASSERT_TRUE(db->executeUpdate(
                "CREATE TEMP TRIGGER refuseGroup BEFORE INSERT ON GroupMSG BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        } else {
            ASSERT_TRUE(db->executeUpdate("DROP TRIGGER refuse"));
            ASSERT_TRUE(db->executeUpdate("DROP TRIGGER refuseGroup"));
        }
    }

    // A minute on the virtual clock, the fetches it set off answered and handled.
    void aMinuteLater(size_t fetches)
    {
        const size_t before = server.receivedWithCode(XJCmdCode::CMD_RCM()).size();
        oskit::MainQueue::advanceBy(XJMsgManager::STORE_AGAIN_MILLIS);
        ASSERT_TRUE(sessiontest::pumpUntil(
            [&] { return server.receivedWithCode(XJCmdCode::CMD_RCM()).size() >= before + fetches; }));
        flush();
        EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_RCM()).size(), before + fetches);
    }

    bool received(size_t normal, size_t group = 0)
    {
        return sessiontest::pumpUntil([&] {
            return posted.count(XJActions::ACTION_MSG_RECEIVED()) == normal &&
                   posted.count(XJActions::ACTION_GMSG_RECEIVED()) == group;
        });
    }

    size_t fetchesOf(const std::string& id) const
    {
        size_t count = 0;
        for (const auto& fetch : server.receivedWithCode(XJCmdCode::CMD_RCM()))
            count += !fetch.params.empty() && fetch.params[0] == id;
        return count;
    }

    std::vector<std::string> acknowledged() const
    {
        std::vector<std::string> acks;
        for (const auto& frame : server.receivedWithCode(XJCmdCode::CMD_ACK()))
            if (!frame.params.empty() && frame.params[0] != "flush")
                acks.push_back(frame.params[0]);
        for (const auto& frame : server.receivedWithCode(XJCmdCode::CMD_GACK()))
            if (frame.params.size() > 1)
                acks.push_back(frame.params[1]);
        std::sort(acks.begin(), acks.end());
        return acks;
    }
};

} // namespace

TEST_F(XJMsgManagerStoreAgainTest, WhatTheFullDiskRefusedIsFetchedAgainAsSoonAsAnotherMessageIsStored)
{
    auto team = std::make_shared<XJGroup>();
    team->setID("g1");
    team->setName("Team");
    XJDataHelper::insertGroup(*team);
    refuseStoring(true);
    announce({"m1", "m2"});
    announceGroupMsg("gm1");
    EXPECT_TRUE(acknowledged().empty());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1"), nullptr);

    refuseStoring(false);
    announce({"m3"});
    ASSERT_TRUE(received(3, 1));
    flush();
    for (const char* id : {"m1", "m2", "m3"}) {
        EXPECT_NE(XJDataHelper::getNormalMsgByID(id), nullptr) << id;
        EXPECT_EQ(XJDataHelper::getAttachs(id).size(), 2u) << id;
    }
    EXPECT_NE(XJDataHelper::getGMsgByID("gm1"), nullptr);
    EXPECT_EQ(acknowledged(), (std::vector<std::string>{"A-m1", "A-m2", "A-m3", "GA-gm1"}));
    EXPECT_EQ(fetchesOf("m1"), 2u);
    EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_GRM()).size(), 2u);
}

// With no new message to tell, one waiting message a minute finds out, however many wait; once it
// is stored the others follow at once.
TEST_F(XJMsgManagerStoreAgainTest, WithoutNewMessagesOneWaitingMessageAMinuteTriesTheStore)
{
    refuseStoring(true);
    announce({"m1", "m2", "m3"});
    for (int minute = 0; minute < 3; ++minute)
        aMinuteLater(1);
    EXPECT_EQ(fetchesOf("m1"), 4u) << "the longest waiting one tries";
    EXPECT_TRUE(acknowledged().empty());

    refuseStoring(false);
    aMinuteLater(3);
    ASSERT_TRUE(received(3));
    flush();
    EXPECT_EQ(acknowledged(), (std::vector<std::string>{"A-m1", "A-m2", "A-m3"}));
    EXPECT_EQ(fetchesOf("m2"), 2u);
    aMinuteLater(0);  // nothing waits any more
}

TEST_F(XJMsgManagerStoreAgainTest, MessagesOfABatchTheBusyStoreCouldNotTakeAreFetchedAgain)
{
    XJSqlConnection other(XJDB::getInstance().getDb()->path());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.beginExclusiveTransaction());
    announce({"m1", "m2"});
    EXPECT_TRUE(acknowledged().empty());
    ASSERT_TRUE(other.commit());

    aMinuteLater(2);
    ASSERT_TRUE(received(2));
    flush();
    EXPECT_EQ(acknowledged(), (std::vector<std::string>{"A-m1", "A-m2"}));
}

// A message the store refuses although it takes others is not the disk's doing: it is not fetched
// again and again, and the next sign-in brings it anyway.
TEST_F(XJMsgManagerStoreAgainTest, AMessageRefusedRightAfterStoringWorkedIsTriedAFewTimesOnly)
{
    announce({"refused"});
    for (size_t i = 0; i < 6; ++i) {
        announce({"m" + std::to_string(i)});
        ASSERT_TRUE(received(i + 1));
        // Each message stored has the refused one fetched again, until it has failed often enough.
        const size_t fetches = std::min<size_t>(i + 2, 1 + XJUnstoredMsgs::MAX_FAILURES);
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return fetchesOf("refused") >= fetches; }));
        flush();
    }
    aMinuteLater(0);
    EXPECT_EQ(fetchesOf("refused"), 1u + XJUnstoredMsgs::MAX_FAILURES);
    EXPECT_EQ(acknowledged().size(), 6u);
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("refused"), nullptr);
}
