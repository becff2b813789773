#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "oskit/board/ActiveRecordQuery.h"

using namespace oskit::board;

namespace {
// A record shaped like the app's stored meeting invitations.
struct Invitation : ActiveRecord {
  std::int64_t uid = 0;
  std::string guid, meetingDate, cmdName;
  std::int64_t isRead = 0;

  std::string recordClassName() const override { return "Invitation"; }
  std::vector<ActiveRecordColumn> columns() const override {
    return {{"uid", ActiveRecordType::integer, true, true, true, {}},
            {"guid", ActiveRecordType::text, false, false, true, std::string()},
            {"meetingDate", ActiveRecordType::text, false, false, false, std::string()},
            {"cmdName", ActiveRecordType::text, false, false, false, std::string()},
            {"isRead", ActiveRecordType::integer, false, false, false, std::int64_t{0}}};
  }
  ActiveRecordRow toRow() const override {
    return {{"uid", uid}, {"guid", guid}, {"meetingDate", meetingDate}, {"cmdName", cmdName}, {"isRead", isRead}};
  }
  void fromRow(const ActiveRecordRow& row) override {
    uid = integerOf(row, "uid");
    guid = textOf(row, "guid");
    meetingDate = textOf(row, "meetingDate");
    cmdName = textOf(row, "cmdName");
    isRead = integerOf(row, "isRead");
  }
};

Invitation invitation(std::string guid, std::string date, std::string cmd) {
  Invitation i;
  i.guid = std::move(guid);
  i.meetingDate = std::move(date);
  i.cmdName = std::move(cmd);
  return i;
}

std::string sqlite3Tool(const std::string& db, const std::string& sql) {
  std::string command = "sqlite3 '" + db + "' \"" + sql + "\"";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

class ActiveRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::path(testing::TempDir()) / ("records_" + std::to_string(::getpid()) + ".sqlite")).string();
    std::filesystem::remove(path);
    ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));
  }
  void TearDown() override {
    ActiveRecordDatabase::shared().close();
    std::filesystem::remove(path);
  }
  std::string path;
};
}  // namespace

TEST_F(ActiveRecordTest, InsertGivesKeysAndRefusesATakenUniqueValue) {
  auto a = invitation("g1", "1700000000000000", "MeetReq");
  ASSERT_TRUE(a.insert());
  EXPECT_EQ(a.uid, 1);
  auto again = invitation("g1", "1800000000000000", "LiveMeetReq");
  EXPECT_FALSE(again.insert());
  auto all = ActiveRecordQuery<Invitation>().fetch();
  ASSERT_TRUE(all.succeed);
  ASSERT_EQ(all.records.size(), 1u);
  EXPECT_EQ(all.records[0].cmdName, "MeetReq");
  // The table, its name and its defaults as another SQLite client sees them.
  EXPECT_EQ(sqlite3Tool(path, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'table_%'"),
            "table_Invitation\n");
  EXPECT_EQ(sqlite3Tool(path, "INSERT INTO table_Invitation (guid) VALUES ('g9'); "
                              "SELECT quote(cmdName), isRead FROM table_Invitation WHERE guid='g9'"),
            "''|0\n");
}

TEST_F(ActiveRecordTest, ATableAnEarlierBuildMadeWithoutTheUniquenessGainsIt) {
  ActiveRecordDatabase::shared().close();
  sqlite3Tool(path, "CREATE TABLE table_Invitation (uid INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT, "
                    "meetingDate TEXT, cmdName TEXT, isRead INTEGER); "
                    "INSERT INTO table_Invitation (guid, cmdName) VALUES ('g1', 'MeetReq')");
  ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));
  auto again = invitation("g1", "1800000000000000", "LiveMeetReq");
  EXPECT_FALSE(again.insert());
  auto other = invitation("g2", "1800000000000000", "LiveMeetReq");
  EXPECT_TRUE(other.insert());
  auto all = ActiveRecordQuery<Invitation>().orderBy("uid").fetch();
  ASSERT_EQ(all.records.size(), 2u);
  EXPECT_EQ(all.records[0].cmdName, "MeetReq");
}

TEST_F(ActiveRecordTest, SaveRemoveAndOrderedQueries) {
  for (auto [guid, date, cmd] : {std::tuple{"a", "1600000000000000", "MeetReq"},
                                 std::tuple{"b", "1700000000000000", "LiveMeetReq"},
                                 std::tuple{"c", "1650000000000000", "MeetReq"}}) {
    auto record = invitation(guid, date, cmd);
    ASSERT_TRUE(record.insert());
  }
  auto newest = ActiveRecordQuery<Invitation>().orderBy("meetingDate", true).fetch();
  ASSERT_EQ(newest.records.size(), 3u);
  EXPECT_EQ(newest.records[0].guid, "b");
  EXPECT_EQ(newest.records[2].guid, "a");

  Invitation read = ActiveRecordQuery<Invitation>().where("guid", std::string("c")).fetch().records.at(0);
  read.isRead = 1;
  ASSERT_TRUE(read.save());
  auto unread = ActiveRecordQuery<Invitation>().where("isRead", std::int64_t{0}).fetch();
  EXPECT_EQ(unread.records.size(), 2u);
  ASSERT_TRUE(unread.records[0].remove());
  EXPECT_EQ(ActiveRecordQuery<Invitation>().fetch().records.size(), 2u);
  EXPECT_FALSE(unread.records[0].remove());  // already gone

  // A value with SQL in it is only a value; an undeclared column is refused.
  auto odd = ActiveRecordQuery<Invitation>().where("guid", std::string("x' OR '1'='1")).fetch();
  EXPECT_TRUE(odd.succeed);
  EXPECT_TRUE(odd.records.empty());
  EXPECT_FALSE(ActiveRecordQuery<Invitation>().where("guid = guid OR 1", std::string("x")).fetch().succeed);
}

TEST_F(ActiveRecordTest, NothingWorksWithoutAnOpenDatabase) {
  ActiveRecordDatabase::shared().close();
  auto record = invitation("a", "1", "MeetReq");
  EXPECT_FALSE(record.insert());
  EXPECT_FALSE(ActiveRecordQuery<Invitation>().fetch().succeed);
  EXPECT_FALSE(ActiveRecordDatabase::shared().open("/nonexistent-folder/x/records.sqlite"));
}
