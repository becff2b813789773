/*
 * Exercises the record store through a small record type, from inserts and queries to files that
 * are damaged on disk. The database is one shared object, so the fixture opens it on a new file
 * before each test and closes it afterwards. Where the file itself matters, the tests close the
 * database, change the file from outside or with the sqlite3 command-line tool, and open it again.
 * The damage tests then compare the file kept aside, the new file and the entries in
 * StoreFileReports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

#include "oskit/board/ActiveRecordQuery.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/StoreFileReports.h"

using namespace oskit::board;

namespace {
// A record shaped like the app's stored meeting invitations.
struct Invitation : ActiveRecord {
  std::int64_t uid = 0;
  std::string guid, meetingDate, cmdName;
  std::int64_t isRead = 0;

  std::string recordClassName() const override { return "Invitation"; }
  // The name guid differs from the other text columns only in its third flag, the one behind the
  // refused duplicates below. The last element is the column's default, which the first test reads
  // back through another client.
  std::vector<ActiveRecordColumn> columns() const override {
    return {{"uid", ActiveRecordType::integer, true, true, true, {}},
            {"guid", ActiveRecordType::text, false, false, true, std::string()},
            {"meetingDate", ActiveRecordType::text, false, false, false, std::string()},
            {"cmdName", ActiveRecordType::text, false, false, false, std::string()},
            {"isRead", ActiveRecordType::integer, false, false, false, std::int64_t{0}}};
  }
  // The keys are the column names from columns(), and fromRow() reads the same five; a new field
  // has to be added in all three places.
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

// The uid stays 0 here; insert() fills it in.
Invitation invitation(std::string guid, std::string date, std::string cmd) {
  Invitation i;
  i.guid = std::move(guid);
  i.meetingDate = std::move(date);
  i.cmdName = std::move(cmd);
  return i;
}

// Runs the statement in a separate process and returns what it prints, or an empty text if the
// tool prints nothing. The statement stands inside double quotes in a shell command, so it must
// use single quotes for its texts and hold no double quote, dollar sign or backtick.
std::string sqlite3Tool(const std::string& db, const std::string& sql) {
  std::string command = "sqlite3 '" + db + "' \"" + sql + "\"";
  // pclose runs on each way out, and a unique_ptr does not call it for a null pipe.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[256];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

// An unreadable file gives a marker text, so it cannot be mistaken for an empty one.
std::string bytesOf(const std::string& path) { return oskit::FileManager::readFile(path).value_or("<none>"); }

class ActiveRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time off each other's file.
    path = (std::filesystem::path(testing::TempDir()) / ("records_" + std::to_string(::getpid()) + ".sqlite")).string();
    // A file left by an earlier run with the same process id would bring its old rows into the
    // test.
    std::filesystem::remove(path);
    ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));
  }
  void TearDown() override {
    ActiveRecordDatabase::shared().close();
    std::filesystem::remove(path);
    for (const auto& aside : keptAside()) std::filesystem::remove(aside);
    std::filesystem::remove(path + "-damaged");
  }
  // The damaged files kept beside the database.
  std::vector<std::filesystem::path> keptAside() const {
    const auto folder = std::filesystem::path(path).parent_path();
    std::vector<std::filesystem::path> found;
    // Calling rfind with position 0 can only match at the start, so this is a prefix test.
    for (const auto& name : oskit::FileManager::contentsOfFolder(folder))
      if (name.rfind(std::filesystem::path(path).filename().string() + ".damaged-", 0) == 0) found.push_back(folder / name);
    return found;
  }
  std::string path;
};
}  // namespace

TEST_F(ActiveRecordTest, InsertGivesKeysAndRefusesATakenUniqueValue) {
  auto a = invitation("g1", "1700000000000000", "MeetReq");
  ASSERT_TRUE(a.insert());
  EXPECT_EQ(a.uid, 1);
  // The date and command differ from the first record's, so only the repeated guid can cause the
  // refusal.
  auto again = invitation("g1", "1800000000000000", "LiveMeetReq");
  EXPECT_FALSE(again.insert());
  auto all = ActiveRecordQuery<Invitation>().fetch();
  ASSERT_TRUE(all.succeed);
  ASSERT_EQ(all.records.size(), 1u);
  // The refused insert must not have overwritten the first record either.
  EXPECT_EQ(all.records[0].cmdName, "MeetReq");
  // The table, its name and its defaults as another SQLite client sees them.
  EXPECT_EQ(sqlite3Tool(path, "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'table_%'"),
            "table_Invitation\n");
  // The quote() function prints an empty text as '' and a null as NULL, so this tells a default of
  // empty text from no default at all.
  EXPECT_EQ(sqlite3Tool(path, "INSERT INTO table_Invitation (guid) VALUES ('g9'); "
                              "SELECT quote(cmdName), isRead FROM table_Invitation WHERE guid='g9'"),
            "''|0\n");
}

TEST_F(ActiveRecordTest, ATableAnEarlierBuildMadeWithoutTheUniquenessGainsIt) {
  // Closed so that the other client makes the table, and the reopened database finds it already
  // there without a unique guid.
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
  // The old g1 row and the new g2 are left; the second g1 was turned away.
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
  // The dates are stored as text. They sort by time because each has 16 digits, so comparing them
  // as text gives the same order as comparing them as numbers.
  auto newest = ActiveRecordQuery<Invitation>().orderBy("meetingDate", true).fetch();
  ASSERT_EQ(newest.records.size(), 3u);
  EXPECT_EQ(newest.records[0].guid, "b");
  EXPECT_EQ(newest.records[2].guid, "a");

  Invitation read = ActiveRecordQuery<Invitation>().where("guid", std::string("c")).fetch().records.at(0);
  read.isRead = 1;
  ASSERT_TRUE(read.save());
  auto unread = ActiveRecordQuery<Invitation>().where("isRead", std::int64_t{0}).fetch();
  // Of the three records c is now read, which leaves a and b.
  EXPECT_EQ(unread.records.size(), 2u);
  ASSERT_TRUE(unread.records[0].remove());
  EXPECT_EQ(ActiveRecordQuery<Invitation>().fetch().records.size(), 2u);
  EXPECT_FALSE(unread.records[0].remove());  // already gone

  // A value with SQL in it is only a value; an undeclared column is refused.
  auto odd = ActiveRecordQuery<Invitation>().where("guid", std::string("x' OR '1'='1")).fetch();
  // The query itself has to succeed: the quotes are matched as part of the guid, and no record has
  // such a guid.
  EXPECT_TRUE(odd.succeed);
  EXPECT_TRUE(odd.records.empty());
  EXPECT_FALSE(ActiveRecordQuery<Invitation>().where("guid = guid OR 1", std::string("x")).fetch().succeed);
  // A statement refused, or a taken value, says nothing of the file.
  EXPECT_TRUE(oskit::StoreFileReports::since(0).empty());
}

TEST_F(ActiveRecordTest, NothingWorksWithoutAnOpenDatabase) {
  ActiveRecordDatabase::shared().close();
  auto record = invitation("a", "1", "MeetReq");
  EXPECT_FALSE(record.insert());
  EXPECT_FALSE(ActiveRecordQuery<Invitation>().fetch().succeed);
  // SQLite can create a missing file but not a missing folder, so this open has to fail.
  EXPECT_FALSE(ActiveRecordDatabase::shared().open("/nonexistent-folder/x/records.sqlite"));
  const auto reports = oskit::StoreFileReports::since(0);
  // The count covers the reports since number 0, so it holds only when no earlier one remains in
  // this process.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(oskit::StoreFileReports::describe(reports[0]),
            "the store /nonexistent-folder/x/records.sqlite cannot be opened: unable to open database file");
}

// A damaged file once opened as if sound: every record written afterwards (a meeting invitation)
// was lost without a word. It is kept aside, a new file takes new records, and it is said.
TEST_F(ActiveRecordTest, ADamagedFileIsKeptAsideAndANewOneKeepsTheRecords) {
  // Each case makes the damaged bytes from the sound ones and names a part of the reason expected
  // in the report. The SQLite header is 100 bytes long, so a cut at 50 falls inside it.
  const struct {
    const char* what;
    std::function<std::string(const std::string& sound)> damage;
    const char* reason;
  } cases[] = {
      {"zeroed", [](const std::string& sound) { return std::string(sound.size(), '\0'); }, "file is not a database"},
      {"replaced by text", [](const std::string&) { return std::string("meeting notes\n"); }, "file is not a database"},
      {"cut within its header", [](const std::string& sound) { return sound.substr(0, 50); }, "malformed"},
  };
  // A round starts with an open, empty database and nothing kept aside; its last lines restore
  // that for the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sound = invitation("g1", "1", "MeetReq");
    ASSERT_TRUE(sound.insert());
    // Closed before the bytes are read, so that they are taken from a finished file and no open
    // connection sees the damage being written.
    ActiveRecordDatabase::shared().close();
    const std::string damaged = c.damage(bytesOf(path));
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      file.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    }
    // Reports add up over the rounds, so each round checks for one more than before.
    const auto before = oskit::StoreFileReports::since(0).size();

    ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));

    const auto aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the raw bytes.
    EXPECT_TRUE(bytesOf(aside[0]) == damaged) << "the bytes kept aside differ from the damaged ones";
    auto record = invitation("g2", "2", "MeetReq");
    EXPECT_TRUE(record.insert());
    // Only g2 is listed: g1 went aside with the damaged file, and the new file starts empty.
    EXPECT_EQ(sqlite3Tool(path, "SELECT guid FROM table_Invitation"), "g2\n");
    const auto reports = oskit::StoreFileReports::since(0);
    ASSERT_EQ(reports.size(), before + 1);
    EXPECT_EQ(reports.back().kind, oskit::StoreFileReports::Kind::keptAside);
    EXPECT_EQ(reports.back().file, path);
    EXPECT_EQ(reports.back().keptAs, aside[0]);
    EXPECT_THAT(reports.back().reason, testing::HasSubstr(c.reason));
    std::filesystem::remove(aside[0]);
    ActiveRecordDatabase::shared().close();
    std::filesystem::remove(path);
    ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));
  }
}

// Damage within a table is found by the statement that meets it, and said once, naming the file;
// the next opening keeps the file aside.
TEST_F(ActiveRecordTest, DamageAStatementMeetsIsSaidAndTheNextOpeningKeepsTheFileAside) {
  for (const char* guid : {"g1", "g2"}) {
    auto record = invitation(guid, "1", "MeetReq");
    ASSERT_TRUE(record.insert());
  }
  ActiveRecordDatabase::shared().close();
  // The number of the page where the table's tree begins. Page 1 holds the schema, so the damage
  // below leaves the schema readable.
  const int page = std::stoi(sqlite3Tool(path, "SELECT rootpage FROM sqlite_master WHERE name='table_Invitation'"));
  const int pageSize = std::stoi(sqlite3Tool(path, "PRAGMA page_size"));
  {
    // Opened for both reading and writing, which keeps the rest of the file; opening for writing
    // alone would empty it.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // SQLite counts pages from 1: page 2 with a page size of 4096 starts at byte 4096.
    file.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    // These bytes cover the start of the page header, where the first byte gives the page type,
    // and FF is no valid type.
    file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
  }
  ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));
  // Opening alone does not notice this damage, so the file is still in place for the statements
  // below to meet it.
  ASSERT_TRUE(keptAside().empty());

  EXPECT_FALSE(ActiveRecordQuery<Invitation>().fetch().succeed);
  // A second statement meets the same damage, yet the count below stays at one report.
  EXPECT_FALSE(ActiveRecordQuery<Invitation>().where("guid", std::string("g1")).fetch().succeed);

  auto reports = oskit::StoreFileReports::since(0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(oskit::StoreFileReports::describe(reports[0]),
            "the store " + path + " is damaged: database disk image is malformed");

  ActiveRecordDatabase::shared().close();
  ASSERT_TRUE(ActiveRecordDatabase::shared().open(path));
  ASSERT_EQ(keptAside().size(), 1u);
  // Asking from the last report's number leaves out the damage already checked, so only the report
  // made by reopening remains.
  reports = oskit::StoreFileReports::since(reports[0].number);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].kind, oskit::StoreFileReports::Kind::keptAside);
  auto record = invitation("g3", "1", "MeetReq");
  EXPECT_TRUE(record.insert());
  // Only g3 is found; g1 and g2 stayed in the file kept aside.
  EXPECT_EQ(ActiveRecordQuery<Invitation>().fetch().records.size(), 1u);
}
