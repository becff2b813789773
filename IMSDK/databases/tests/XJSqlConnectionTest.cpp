/*
 * Tests one XJSqlConnection on a scratch file: reuse of prepared statements, reading of result
 * sets, and the reporting of refused writes and of damage. The fixture opens the connection, rows
 * reads through it, and tool changes or reads the same file from outside, which brings in schema
 * changes and locks the connection did not cause. Many tests repeat the exact same SQL text on
 * purpose, because that is how a kept statement comes to be used again. Refused writes are counted
 * in XJStoreWriteFailures, outside the connection, so tests compare the count before and after.
 */
#include "IMSDK/databases/XJSqlConnection.h"
#include "IMSDK/databases/XJStoreWriteFailures.h"

#include <gmock/gmock.h>

#include <functional>

#include "DatabaseTestSupport.h"

namespace {

// A connection of its own on a scratch file; the sqlite3 tool changes the file beside it.
class XJSqlConnectionTest : public DatabaseTest {
protected:
    bool opensDatabaseInSetUp() const override { return false; }

    void SetUp() override
    {
        // The base has to be set up first because root_ is used on the next line. A fatal failure
        // here keeps the test body from running.
        DatabaseTest::SetUp();
        connection_ = std::make_unique<XJSqlConnection>((root_ / "scratch.db").string());
        ASSERT_TRUE(connection_->open());
    }

    std::string tool(const std::string& sql) const { return sqlite(sql, connection_->path()); }

    // Every row of the query, columns by name, "|" between them and NULL as "-".
    std::string rows(const std::string& sql, const std::vector<std::string>& columns,
                     const std::vector<XJSqlArg>& args = {})
    {
        // An empty result means the statement could not be prepared; it is told apart from a query
        // that runs and finds nothing, which gives an empty text.
        auto set = connection_->executeQuery(sql, args);
        if (!set)
            return "no statement";
        std::string text;
        while (set->next()) {
            // A column that the result does not have also reads as "-", so a test cannot tell it
            // from NULL.
            for (size_t index = 0; index < columns.size(); ++index)
                text += (index ? "|" : "") + set->stringForColumn(columns[index]).value_or("-");
            text += "\n";
        }
        // The loop ends both at the last row and on an error, so failed() has to be asked
        // afterwards. Rows read before the error stay in the text.
        return set->failed() ? text + "failed" : text;
    }

    std::unique_ptr<XJSqlConnection> connection_;
};

TEST_F(XJSqlConnectionTest, ReusedQuerySeesColumnsOfAChangedSchema)
{
    ASSERT_TRUE(connection_->executeStatements("create table T(a text); insert into T values('1');"));
    // The same text is run three times, so a kept statement or remembered column positions would
    // have to follow the changes in between.
    const std::string select = "select * from T";
    EXPECT_EQ(rows(select, {"A", "b"}), "1|-\n");

    // Changed from outside, and then dropped and made again with other columns from inside.
    EXPECT_EQ(tool("alter table T add column B text; update T set B = 'two';"), "");
    EXPECT_EQ(rows(select, {"a", "B"}), "1|two\n");
    // Column a moves from first to second place here, so a position remembered from the earlier
    // runs would return '3' instead of '4'.
    ASSERT_TRUE(connection_->executeStatements("drop table T; create table T(c text, a text); insert into T values('3', '4');"));
    EXPECT_EQ(rows(select, {"a", "b", "C"}), "4|-|3\n");
}

TEST_F(XJSqlConnectionTest, EachRowGivesTheColumnAskedForInWhateverOrderAndCaseTheyAreAsked)
{
    ASSERT_TRUE(connection_->executeStatements(
        "create table T(a text, b text, c text); insert into T values('a1', 'b1', 'c1'), ('a2', 'b2', 'c2'), "
        "('a3', 'b3', 'c3'), ('a4', 'b4', 'c4');"));
    auto set = connection_->executeQuery("select * from T", {});
    ASSERT_TRUE(set.has_value());
    // One list per row: in table order, out of order with other letter case, with an unknown
    // column in between, and with one column asked for twice.
    const std::vector<std::vector<std::string>> asked = {{"a", "b", "c"}, {"c", "a", "B"}, {"b", "x", "A", "c"}, {"C", "c", "a"}};
    std::string text;
    for (const auto& columns : asked) {
        ASSERT_TRUE(set->next());
        for (const auto& column : columns) text += set->stringForColumn(column).value_or("-") + " ";
        text += "| ";
    }
    EXPECT_EQ(text, "a1 b1 c1 | c2 a2 b2 | b3 - a3 c3 | c4 c4 a4 | ");
}

// A full or read-only file is told apart from the caller's own mistakes: only the disk's refusals
// are counted for the user to hear of.
TEST_F(XJSqlConnectionTest, WritesTheDiskRefusesAreCountedAndOthersAreNot)
{
    ASSERT_TRUE(connection_->executeStatements("create table T(a text primary key, b blob);"));
    // SQLite does not set the page limit below the present size of the file, so the value must
    // need new pages of its own; 65536 bytes do not fit into one page of 4096.
    const std::string big(64 * 1024, 'x');
    const struct {
        const char* what;
        const char* setUp;
        std::string sql;
        std::vector<XJSqlArg> args;
        bool counted;
        const char* message;
    } cases[] = {
        {"a full file", "pragma max_page_count = 2;", "insert into T values('full', ?)", {big}, true, "full"},
        {"a read-only file", "pragma query_only = 1;", "insert into T values('ro', 'b')", {}, true, "readonly"},
        {"a constraint", "", "insert into T values('one', 'b')", {}, false, ""},
        {"no such table", "", "insert into U values('u')", {}, false, ""},
    };
    // Puts in the key 'one' that the constraint case will repeat.
    ASSERT_TRUE(connection_->executeUpdate("insert into T values('one', 'b')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(connection_->executeStatements(c.setUp));
        // The count runs on over the cases, so the difference is checked and not the number
        // itself.
        const uint64_t before = XJStoreWriteFailures::count();
        EXPECT_FALSE(connection_->executeUpdate(c.sql, c.args));
        EXPECT_EQ(XJStoreWriteFailures::count(), before + (c.counted ? 1 : 0));
        if (c.counted) {
            EXPECT_THAT(XJStoreWriteFailures::lastMessage(), testing::HasSubstr(c.message));
        }
        // Both settings last as long as the connection, so they are put back before the next case;
        // otherwise the constraint case would fail as a read-only write and be counted.
        ASSERT_TRUE(connection_->executeStatements("pragma query_only = 0; pragma max_page_count = 1073741823;"));
    }
    // A batch of statements is a write as well.
    ASSERT_TRUE(connection_->executeStatements("pragma query_only = 1;"));
    const uint64_t before = XJStoreWriteFailures::count();
    EXPECT_FALSE(connection_->executeStatements("delete from T;"));
    EXPECT_EQ(XJStoreWriteFailures::count(), before + 1);
}

// A store file that cannot be made (its folder is gone) is no open store: it is said and counted.
TEST_F(XJSqlConnectionTest, AFileThatCannotBeOpenedIsReportedAndCounted)
{
    // The folder "gone" is not created, and SQLite does not make it.
    XJSqlConnection unopenable((root_ / "gone" / "account.db").string());
    const uint64_t before = XJStoreWriteFailures::count();
    EXPECT_FALSE(unopenable.open());
    EXPECT_EQ(XJStoreWriteFailures::count(), before + 1);
    EXPECT_FALSE(unopenable.executeStatements("create table T(a);"));
}

TEST_F(XJSqlConnectionTest, StatementWorksAgainAfterAFailedRun)
{
    ASSERT_TRUE(connection_->executeStatements("create table T(id text primary key, n integer not null);"));
    // One text for all five runs, so the statement has to be usable again after each refusal,
    // without arguments left over from the run before.
    const std::string insert = "insert into T(id, n) values(?, ?)";
    EXPECT_TRUE(connection_->executeUpdate(insert, {"x", int64_t{1}}));
    EXPECT_FALSE(connection_->executeUpdate(insert, {"x", int64_t{2}}));  // repeated key
    EXPECT_FALSE(connection_->executeUpdate(insert, {"y", nullptr}));  // NULL where none may stand
    EXPECT_FALSE(connection_->executeUpdate(insert, {"z"}));  // one argument short
    EXPECT_TRUE(connection_->executeUpdate(insert, {"y", int64_t{3}}));
    // The three refused runs left nothing behind: x still has 1, and y could be inserted because
    // its first attempt was not stored.
    EXPECT_EQ(tool("select id, n from T order by id;"), "x|1\ny|3\n");
}

TEST_F(XJSqlConnectionTest, SameQueryReadTwiceAtOnceKeepsBothReadings)
{
    ASSERT_TRUE(connection_->executeStatements("create table T(n integer); insert into T values(1), (2), (3);"));
    const std::string select = "select n from T where n >= ? order by n";
    // This reading is still open when rows runs the same text with another argument, so the two
    // cannot share one statement: binding 1 would disturb the reading that began at 2.
    auto outer = connection_->executeQuery(select, {int64_t{2}});
    ASSERT_TRUE(outer && outer->next());
    EXPECT_EQ(rows(select, {"n"}, {int64_t{1}}), "1\n2\n3\n");
    // Still on its first row after the inner reading went through all three.
    EXPECT_EQ(outer->intForColumn("N"), 2);
    ASSERT_TRUE(outer->next());
    EXPECT_EQ(outer->intForColumn("n"), 3);
    EXPECT_FALSE(outer->next());
    EXPECT_EQ(rows(select, {"n"}, {int64_t{3}}), "3\n");
}

TEST_F(XJSqlConnectionTest, ResultSetLeftHalfReadLetsOthersWriteOnceItEnds)
{
    ASSERT_TRUE(connection_->executeStatements("create table T(n integer); insert into T values(1), (2);"));
    {
        auto set = connection_->executeQuery("select n from T");
        ASSERT_TRUE(set && set->next());
        // In SQLite's default rollback journal a reader holds a shared lock, which stops another
        // connection from committing.
        EXPECT_NE(tool("insert into T values(3);"), "");  // the reading holds the file
    }
    // The set went out of scope with the block, half read, and that must be enough to release the
    // lock.
    EXPECT_EQ(tool("insert into T values(3);"), "");
    EXPECT_EQ(rows("select n from T", {"n"}), "1\n2\n3\n");
}

TEST_F(XJSqlConnectionTest, CacheIsBoundedAndDroppedWithTheConnection)
{
    ASSERT_TRUE(connection_->executeStatements("create table T(n integer);"));
    const size_t capacity = XJSqlConnection::statementCacheCapacity;
    ASSERT_TRUE(connection_->beginExclusiveTransaction());
    // The number is part of the text and not an argument, so each insert is a statement of its
    // own: capacity + 10 texts compete for capacity places.
    for (size_t n = 0; n < capacity + 10; ++n)
        ASSERT_TRUE(connection_->executeUpdate("insert into T values(" + std::to_string(n) + ")"));
    ASSERT_TRUE(connection_->commit());
    EXPECT_EQ(connection_->cachedStatementCount(), capacity);
    // The oldest text was let go and is prepared again.
    EXPECT_TRUE(connection_->executeUpdate("insert into T values(0)"));
    // The loop gave capacity + 10 rows and the repeated insert one more.
    EXPECT_EQ(tool("select count(*) from T;"), std::to_string(capacity + 11) + "\n");

    // The first row is fetched after close(), so a result set handed out earlier has to stay
    // readable although the cache is emptied.
    auto held = connection_->executeQuery("select count(*) as c from T");
    connection_->close();
    EXPECT_EQ(connection_->cachedStatementCount(), 0u);
    ASSERT_TRUE(held && held->next());
    EXPECT_EQ(held->longLongIntForColumn("c"), static_cast<int64_t>(capacity + 11));
}

} // namespace

// Damage to the file fails a statement where it is prepared, run or read; each way is noted on the
// connection, for whoever opened it, while a mistaken statement is not.
TEST_F(XJSqlConnectionTest, DamageIsNotedWhereverAStatementMeetsIt)
{
    const std::string damaged = (root_ / "damaged.db").string();
    const struct {
        const char* what;
        std::function<void(XJSqlConnection&)> run;
    } cases[] = {
        {"a query prepared", [](XJSqlConnection& db) { EXPECT_FALSE(db.executeQuery("select * from sqlite_master")); }},
        {"an update", [](XJSqlConnection& db) { EXPECT_FALSE(db.executeUpdate("create table T(a)")); }},
        {"a batch", [](XJSqlConnection& db) { EXPECT_FALSE(db.executeStatements("create table T(a);")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(damaged) << "not a database";
        XJSqlConnection db(damaged);
        // Opening succeeds on a file full of text because SQLite reads the header at the first
        // statement, not when the file is opened.
        ASSERT_TRUE(db.open());
        EXPECT_FALSE(db.damage().has_value());
        c.run(db);
        EXPECT_EQ(db.damage(), "file is not a database");
    }

    // A read that reaches a malformed page of a sound file.
    ASSERT_TRUE(connection_->executeStatements("create table T(a); insert into T values(zeroblob(100));"));
    EXPECT_FALSE(connection_->executeUpdate("insert into U values(1)"));
    EXPECT_FALSE(connection_->damage().has_value()) << "a mistaken statement is no damage";
    // Pages are numbered from 1, so a page starts at (page - 1) * 4096; page 2 starts at byte
    // 4096.
    const int page = std::stoi(tool("select rootpage from sqlite_master where name = 'T';"));
    // Closed before the bytes are changed, so that the next opening reads the page from the file
    // and not from memory.
    connection_->close();
    {
        std::fstream file(connection_->path(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((page - 1) * 4096);
        // Overwrites the start of the table's root page, where its page type stands. The schema on
        // page 1 stays whole, so the query can still be prepared and fails when it is read.
        file.write("\xff\xff\xff\xff\xff\xff\xff\xff", 8);
    }
    ASSERT_TRUE(connection_->open());
    // Plain "failed" means that no row came before the error; "no statement" would mean that the
    // query had not even been prepared.
    EXPECT_EQ(rows("select a from T", {"a"}), "failed");
    EXPECT_EQ(connection_->damage(), "database disk image is malformed");
}
