#include <unicode/timezone.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "ZULPro/view/Meeting/tests/MeetingScreenFixture.h"
#include "IMSDK/model/XJAVCmd.h"
#include "oskit/board/ActiveRecordDatabase.h"

namespace meeting_model_test {

class MeetingModelTest : public MeetingScreenFixture {};

TEST_F(MeetingModelTest, ASecondInsertOfTheSameGuidKeepsTheStoredRow)
{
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
    EXPECT_NE(sql.substr(guid, sql.find(',', guid) - guid).find("UNIQUE"), std::string::npos) << sql;
}

TEST_F(MeetingModelTest, EachListHoldsItsKindNewestFirstAndReadingKeepsThePlace)
{
    storeInvitation("old", "MeetReq", "1600000000000000");
    storeInvitation("live", "LiveMeetReq", "1650000000000000");
    storeInvitation("new", "MeetReq", "1700000000000000");
    storeInvitation("other", "meetreq", "1750000000000000");

    const auto guids = [](const std::vector<std::shared_ptr<MeetingModel>>& list) {
        std::vector<std::string> listed;
        for (const auto& record : list) listed.push_back(record->guid);
        return listed;
    };
    auto meetings = MeetingModel::storedInvitations("MeetReq");
    EXPECT_EQ(guids(meetings), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(guids(MeetingModel::storedInvitations("LiveMeetReq")), std::vector<std::string>{"live"});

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
    loseUserDatabase();
    EXPECT_TRUE(MeetingModel::storedInvitations("MeetReq").empty());
}

TEST_F(MeetingModelTest, OnlyAMeetingIdAndPasswordMakeAnInvitationBody)
{
    struct Case {
        const char* body;
        bool meeting;
    };
    for (const Case& c : {Case{"1000123;012345", true}, Case{"7;a1B2", true}, Case{"", false}, Case{"1000123", false},
                          Case{"1000123;", false}, Case{";012345", false}, Case{"m42;pw", false},
                          Case{"1;2;3", false}, Case{"1' OR '1'='1;x", false}, Case{"12;pw\"}", false},
                          Case{"12345678901;1", false}, Case{"1;123456789012345678901234567890123", false}}) {
        EXPECT_EQ(MeetingModel::isMeetingBody(c.body), c.meeting) << c.body;
    }
}

// The device set to one zone for a test, the host's zone given back after it.
class MeetingDeviceZone {
public:
    explicit MeetingDeviceZone(const char* zone)
    {
        if (const char* host = std::getenv("TZ")) hostZone_ = host;
        use(zone);
    }
    ~MeetingDeviceZone()
    {
        if (hostZone_) {
            use(hostZone_->c_str());
        } else {
            ::unsetenv("TZ");
            ::tzset();
            icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
        }
    }

private:
    static void use(const char* zone)
    {
        ::setenv("TZ", zone, 1);
        ::tzset();
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    }

    std::optional<std::string> hostZone_;
};

TEST_F(MeetingModelTest, AnInvitationCommandFillsANewUnreadRecord)
{
    XJAVCmd cmd;
    cmd.setCmdGuid("g1");
    cmd.setCmdName("LiveMeetReq");
    cmd.setBody("1000123;012345");
    cmd.setExtData("1700000000000000");
    cmd.setSubject("Plan");
    cmd.setReceivedID("u1;u3");
    cmd.setSendID("u2");
    cmd.setSendName("Bo");
    cmd.setSsid("S2");
    cmd.setReceivedSSIDs("S1;S3");
    cmd.setPlatform(3);
    cmd.setOperDate("1700000000000042");
    const MeetingModel record = MeetingModel::createModelByAVCmd(cmd);
    EXPECT_EQ(record.uid, 0);
    EXPECT_EQ(record.guid, "g1");
    EXPECT_EQ(record.cmdName, "LiveMeetReq");
    EXPECT_EQ(record.meetingID, "1000123");
    EXPECT_EQ(record.meetingPwd, "012345");
    EXPECT_EQ(record.meetingDate, "1700000000000000");
    EXPECT_EQ(record.subject, "Plan");
    EXPECT_EQ(record.receiveUsers, "u1;u3");
    EXPECT_EQ(record.sendID, "u2");
    EXPECT_EQ(record.sendName, "Bo");
    EXPECT_EQ(record.sendSSID, "S2");
    EXPECT_EQ(record.receiveSSIDs, "S1;S3");
    EXPECT_EQ(record.platform, 3);
    EXPECT_EQ(record.operDate, "1700000000000042");
    EXPECT_EQ(record.isRead, 0);

    struct Case {
        std::optional<std::string> body;
        const char* meetingID;
        const char* meetingPwd;
    };
    for (const Case& c : {Case{"1000123", "1000123", ""}, Case{"", "", ""}, Case{std::nullopt, "", ""},
                          Case{";012345", "", "012345"}, Case{"1;2;3", "1", "2"}}) {
        cmd.setBody(c.body);
        const MeetingModel split = MeetingModel::createModelByAVCmd(cmd);
        EXPECT_EQ(split.meetingID, c.meetingID) << c.body.value_or("(absent)");
        EXPECT_EQ(split.meetingPwd, c.meetingPwd) << c.body.value_or("(absent)");
    }

    // A command without fields gives empty texts and platform 0.
    const MeetingModel bare = MeetingModel::createModelByAVCmd(XJAVCmd());
    EXPECT_EQ(bare.guid + bare.cmdName + bare.meetingDate + bare.subject + bare.receiveUsers + bare.sendID +
                  bare.sendName + bare.sendSSID + bare.receiveSSIDs + bare.operDate,
              "");
    EXPECT_EQ(bare.platform, 0);
}

TEST_F(MeetingModelTest, AMeetingDateThatIsNoNumberShowsNoTime)
{
    MeetingModel record;
    record.meetingDate = "1700000000000000";  // 2023-11-14 22:13:20 UTC
    {
        const MeetingDeviceZone shanghai("Asia/Shanghai");
        EXPECT_EQ(record.meetingTimeText(), "2023-11-15 06:13");
    }
    for (const char* bad : {"", "soon", "17000x", "99999999999999999999999"}) {
        record.meetingDate = bad;
        EXPECT_EQ(record.meetingTimeText(), "") << bad;
    }
}

}  // namespace meeting_model_test
