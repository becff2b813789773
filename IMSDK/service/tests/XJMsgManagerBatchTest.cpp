// Messages fetched together are stored in one transaction and acknowledged once it has committed.

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJSqlConnection.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/MsgManagerTestSupport.h"

namespace {

constexpr const char* BATCH_DATE = "1767225600000000";

class XJMsgManagerBatchTest : public MsgManagerTest {
protected:
    void SetUp() override
    {
        MsgManagerTest::SetUp();
        answerFetchesFromU2(BATCH_DATE);
    }

    // The notices of the messages, pushed at once, and the fetch of each sent.
    void announceTogether(const std::vector<std::string>& ids)
    {
        for (const auto& id : ids)
            server.pushFrame(frame(XJCmdCode::CMD_NTE_MSG(), {id, "u2", "S1", "Bo", BATCH_DATE},
                                   {{"ack", "A-" + id}, {"ackparam", "P-" + id}}));
        sent(XJCmdCode::CMD_RCM(), ids.size());
        flush();
    }

    std::vector<std::string> acknowledged() const
    {
        std::vector<std::string> acks;
        for (const auto& frame : server.receivedWithCode(XJCmdCode::CMD_ACK()))
            if (!frame.params.empty() && frame.params[0] != "flush")
                acks.push_back(frame.params[0]);
        return acks;
    }
};

} // namespace

TEST_F(XJMsgManagerBatchTest, EachMessageOfABatchStandsOrFallsAloneAndIsAcknowledgedOnceStored)
{
    announceTogether({"m1", "refused", "m3", "m1"});
    EXPECT_EQ(acknowledged(), (std::vector<std::string>{"A-m1", "A-m3"}))
        << "the refused message and the second delivery of m1 (whose notice went with the first) are not acknowledged";
    EXPECT_NE(XJDataHelper::getNormalMsgByID("m1"), nullptr);
    EXPECT_NE(XJDataHelper::getNormalMsgByID("m3"), nullptr);
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("refused"), nullptr);
    EXPECT_TRUE(XJDataHelper::getAttachs("refused").empty()) << "its rows went with it";
    EXPECT_EQ(XJDataHelper::getAttachs("m1").size(), 2u) << "stored once";
    EXPECT_EQ(posted.count(XJActions::ACTION_MSG_RECEIVED()), 2u);
}

// The server forgets what is acknowledged: a batch that cannot be stored is not acknowledged.
TEST_F(XJMsgManagerBatchTest, ABatchTheStoreCannotTakeIsNeitherAcknowledgedNorReported)
{
    XJSqlConnection other(XJDB::getInstance().getDb()->path());
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.beginExclusiveTransaction());  // the account file is busy
    announceTogether({"m1", "m2"});
    EXPECT_TRUE(acknowledged().empty());
    EXPECT_EQ(posted.count(XJActions::ACTION_MSG_RECEIVED()), 0u);
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1"), nullptr);
}
