/*
 * Checks the stored meeting invitations against a real user database, which the base fixture opens
 * anew for a test: that a guid is unique, that the lists split by kind and run by date, and what
 * counts as an invitation body or a readable date. Rows go in through storeInvitation and are read
 * back by query, so the comparisons see what the database holds and not the objects in memory. The
 * body and date tests store nothing.
 */
#include <filesystem>

#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "oskit/board/ActiveRecordDatabase.h"

namespace meeting_model_test {

class MeetingModelTest : public MeetingScreenFixture {};

TEST_F(MeetingModelTest, ASecondInsertOfTheSameGuidKeepsTheStoredRow)
{
    // The stored subject is "Topic g1", so the different subject below shows which of the two
    // inserts the table kept.
    storeInvitation("g1", "MeetReq", "1700000000000000");
    MeetingModel again;
    again.guid = "g1";
    again.cmdName = "MeetReq";
    again.subject = "changed";
    EXPECT_FALSE(again.insert());

    const auto stored = storedByUid();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].subject, "Topic g1");

    // The table itself refuses the duplicate, whoever writes it.
    const auto schema = oskit::board::ActiveRecordDatabase::shared().execute(
        "SELECT sql FROM sqlite_master WHERE name = ?", {std::string("table_MeetingModel")});
    ASSERT_TRUE(schema && schema->size() == 1);
    const std::string sql = oskit::board::ActiveRecord::textOf(schema->front(), "sql");
    const auto guid = sql.find("\"guid\"");
    ASSERT_NE(guid, std::string::npos);
    // The text from the quoted name to the next comma is this column's own definition, so a UNIQUE
    // on another column cannot satisfy the check.
    EXPECT_NE(sql.substr(guid, sql.find(',', guid) - guid).find("UNIQUE"), std::string::npos) << sql;
}

TEST_F(MeetingModelTest, EachListHoldsItsKindNewestFirstAndReadingKeepsThePlace)
{
    storeInvitation("old", "MeetReq", "1600000000000000");
    storeInvitation("live", "LiveMeetReq", "1650000000000000");
    storeInvitation("new", "MeetReq", "1700000000000000");
    // The newest record differs from "MeetReq" only in case and must stay out of both lists.
    storeInvitation("other", "meetreq", "1750000000000000");

    const auto guids = [](const std::vector<std::shared_ptr<MeetingModel>>& list) {
        std::vector<std::string> listed;
        for (const auto& record : list) listed.push_back(record->guid);
        return listed;
    };
    auto meetings = MeetingModel::storedInvitations("MeetReq");
    EXPECT_EQ(guids(meetings), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(guids(MeetingModel::storedInvitations("LiveMeetReq")), std::vector<std::string>{"live"});

    // Index 1 is "old"; saving it must change isRead and leave its place and subject alone.
    meetings[1]->isRead = 1;
    ASSERT_TRUE(meetings[1]->save());
    meetings = MeetingModel::storedInvitations("MeetReq");
    EXPECT_EQ(guids(meetings), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(meetings[1]->isRead, 1);
    EXPECT_EQ(meetings[1]->subject, "Topic old");
}

TEST_F(MeetingModelTest, WithoutTheUserDatabaseTheListsAreEmpty)
{
    storeInvitation("g1", "MeetReq", "1700000000000000");
    // A row is stored beforehand, so the empty list cannot come from an empty table.
    loseUserDatabase();
    EXPECT_TRUE(MeetingModel::storedInvitations("MeetReq").empty());
}

TEST_F(MeetingModelTest, OnlyAMeetingIdAndPasswordMakeAnInvitationBody)
{
    struct Case {
        const char* body;
        bool meeting;
    };
    // The last two cases pass the length limits: an id of 11 digits and a password of 33
    // characters.
    for (const Case& c : {Case{"1000123;012345", true}, Case{"7;a1B2", true}, Case{"", false}, Case{"1000123", false},
                          Case{"1000123;", false}, Case{";012345", false}, Case{"m42;pw", false},
                          Case{"1;2;3", false}, Case{"1' OR '1'='1;x", false}, Case{"12;pw\"}", false},
                          Case{"12345678901;1", false}, Case{"1;123456789012345678901234567890123", false}}) {
        EXPECT_EQ(MeetingModel::isMeetingBody(c.body), c.meeting) << c.body;
    }
}

TEST_F(MeetingModelTest, AMeetingDateThatIsNoNumberShowsNoTime)
{
    MeetingModel record;
    record.meetingDate = "1700000000000000";
    EXPECT_EQ(record.meetingTimeText().size(), std::string("yyyy-MM-dd HH:mm").size());
    // "17000x" begins with digits and the last value exceeds 64 bits, so neither a partial nor an
    // overflowing parse may yield a time.
    for (const char* bad : {"", "soon", "17000x", "99999999999999999999999"}) {
        record.meetingDate = bad;
        EXPECT_EQ(record.meetingTimeText(), "") << bad;
    }
}

}  // namespace meeting_model_test
