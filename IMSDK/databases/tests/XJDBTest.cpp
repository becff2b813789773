/*
 * Checks the account database behind XJDB and XJDataHelper: which layout a file ends up with when
 * it is new, old or already current, and how transactions, savepoints, SQL files and attached
 * files behave on it. A test opens a file through setPath or setDbName, works on it through
 * XJDataHelper, and then reads it with sqlite, which comes in as another connection and so sees
 * what was committed. Messages are checked through consoleLines, with console_ cleared where
 * earlier output would blur the result. The XJDB instance is shared by the tests, so a test opens
 * its own file before it relies on the helper calls.
 */
#include "IMSDK/databases/XJDB.h"

#include <map>

#include "DatabaseTestSupport.h"
#include "IMSDK/utilites/XJException.h"

namespace {

// Every table of the account file with its columns and declared types, in order.
const std::map<std::string, std::string> currentLayout = {
    {"APP", "ID VARCHAR(50),NAME VARCHAR(50),ICON VARCHAR(50),URL VARCHAR(50),APPCODE VARCHAR(50),"
            "ITEMINDEX VARCHAR(50),SHOWINCHATLIST INTEGER"},
    {"Attach", "_ID INTEGER,ID VARCHAR(50),NAME VARCHAR(50),SIZE VARCHAR(50),HOST VARCHAR(50),MSGID VARCHAR(50),"
               "MSGTYPE INTEGER,STATUS VARCHAR(50),TYPE INTEGER,PATH VARCHAR(50)"},
    {"Collect", "_ID VARCHAR(50),SENDID VARCHAR(50),SENDNAME VARCHAR(50),SOURCE VARCHAR(50),CONTENTTYPE VARCHAR(20),"
                "CONTENT VARCHAR(2048),CREATEDATE VARCHAR(20)"},
    {"Depart", "_ID VARCHAR(50),NAME VARCHAR(50),ORDERID VARCHAR(50),PARENTID VARCHAR(50),STYLE INTEGER,"
               "SAASID VARCHAR(50),DATE VARCHAR(50)"},
    {"Extend", "_ID INTEGER,SSID VARCHAR(50),TARGERTYPE VARCHAR(50),TARGERID VARCHAR(50),TARGETDISPNAME VARCHAR(50),"
               "NOTIFYTYPE INTEGER,OPERATYPE VARCHAR(50),SENDERID VARCHAR(50),SENDERNAME VARCHAR(50),PLATFORM INTEGER"},
    {"FriendInvitation", "ID VARCHAR(50),USERID VARCHAR(50),USERNAME VARCHAR(50),SAASID VARCHAR(50),"
                         "GROUPID VARCHAR(50),DESC VARCHAR(50),STATUS INTEGER,REASON VARCHAR(50),DATE VARCHAR(20),"
                         "DIRECTION INTEGER,ISREADED INTEGER"},
    {"GroupMSG", "ID VARCHAR(50),FROMID VARCHAR(50),SENDERNAME VARCHAR(50),GROUPID VARCHAR(50),TYPE INTEGER,"
                 "MSGFLAG INTEGER,DATE VARCHAR(20),STATUS INTEGER,SUBJECT VARCHAR(50),SSID VARCHAR(50),"
                 "FLAG VARCHAR(50),ISOPEN VARCHAR(10),EXTTYPE VARCHAR(50),EXTDATA VARCHAR(50),OPENDATE VARCHAR(50),"
                 "DATAPATH VARCHAR(50),CONTENTTYPE VARCHAR(20),ATTACHMENTS VARCHAR(2000),CONTENT VARCHAR(2000),"
                 "BODY VARCHAR(2000),COMINGTYPE INTEGER"},
    {"Group_", "_ID VARCHAR(50),NAME VARCHAR(50),SSID VARCHAR(50),ITEMINDEX INTEGER,TYPE INTEGER,OWNERID VARCHAR(50),"
               "OWNERNAME VARCHAR(50),PIC VARCHAR(50),USERCOUNT INTEGER,MEMBERCOUNT INTEGER,FLAG INTEGER,"
               "VISITERACE INTEGER,CREATEDATE VARCHAR(50),NOTE VARCHAR(50),DESC VARCHAR(50),TAG VARCHAR(50)"},
    {"IMConfig", "_ID INTEGER,NAME VARCHAR(50),VALUE VARCHAR(50),EXTDATA VARCHAR(50)"},
    {"Message", "_ID VARCHAR(50),_FROM VARCHAR(50),SENDERNAME VARCHAR(50),_TO VARCHAR(50),TONAME VARCHAR(50),"
                "TYPE INTEGER,DATE VARCHAR(20),STATUS INTEGER,SUBJECT VARCHAR(50),SSID VARCHAR(50),ISOPEN VARCHAR(50),"
                "FLAG INTEGER,EXTTYPE VARCHAR(50),OPENDATE VARCHAR(50),DATAPATH VARCHAR(100),EXTDATA VARCHAR(200),"
                "SOURCEMSGID VARCHAR(50),CONTENTTYPE VARCHAR(20),ATTACHMENTS VARCHAR(2000),CONTENT VARCHAR(2000),"
                "BODY VARCHAR(2000),COMINGTYPE INTEGER,APPCODE VARCHAR(50)"},
    {"Recent", "ID VARCHAR(50),NAME VARCHAR(50),TYPE INTEGER,DATE VARCHAR(50),CONTENT VARCHAR(100)"},
    {"Relation", "_ID INTEGER,USERID VARCHAR(50),TYPE VARCHAR(50),PARENTID VARCHAR(50),ITEMINDEX VARCHAR(50),"
                 "ExtData VARCHAR(50),SAASID VARCHAR(50),EXTDATA1 VARCHAR(50),EXTDATA2 VARCHAR(50)"},
    {"User", "ID VARCHAR(50),ITEMINDEX VARCHAR(10),SEX VARCHAR(10),PIC VARCHAR(50),JOB VARCHAR(50),NAME VARCHAR(50),"
             "NOTE VARCHAR(256),EMAIL VARCHAR(50),STATUS VARCHAR(50),NAMESP VARCHAR(50),MOBILE VARCHAR(50),"
             "OPHONE VARCHAR(50),SAASID VARCHAR(50),BIRTHDAY VARCHAR(50),NAMEALLSP VARCHAR(50),JOBNUMBER VARCHAR(50),"
             "ROOMNUMBER VARCHAR(50),SHORTNUMBER VARCHAR(50),USERSTATUS INTEGER,BRANDID VARCHAR(256),"
             "EXTDATA VARCHAR(256),EXTDATA1 VARCHAR(256),EXTDATA2 VARCHAR(256),DEPTID VARCHAR(256),"
             "SECLEVEL VARCHAR(256)"},
};

// The user search's index beside them: the full-text table with its own tables, its two views of
// the pieces, the rows written since it was brought up to date and the triggers that note them.
const std::string searchIndexTables = "UserKeyword\nUserKeywordPending\nUserKeywordPlace\nUserKeywordTerm\n"
                                      "UserKeyword_config\nUserKeyword_content\nUserKeyword_data\n"
                                      "UserKeyword_docsize\nUserKeyword_idx\n";
// Same form as the output of triggers(): the trigger's name, a space, the table it hangs on.
const std::string searchIndexTriggers = "UserKeywordDelete User\nUserKeywordInsert User\nUserKeywordUpdate User\n";

// An account file of an older version: User without BRANDID, the extension data, DEPTID and
// SECLEVEL (and, in the oldest files, without USERSTATUS), Relation without EXTDATA1 and
// EXTDATA2, Message without APPCODE, and neither APP, Collect, FriendInvitation nor Extend.
std::string olderLayout(bool withUserStatus)
{
    // The result is a script for the sqlite tool, tables first and then one row in each, so that
    // an upgrade has something to lose. The upgrade test reads back 'Bob', 'bob' and 'old' from
    // these rows.
    return "CREATE TABLE User(ID VARCHAR(50) PRIMARY KEY COLLATE NOCASE,ITEMINDEX VARCHAR(10),SEX VARCHAR(10),"
           "PIC VARCHAR(50),JOB VARCHAR(50),NAME VARCHAR(50),NOTE VARCHAR(256),EMAIL VARCHAR(50),STATUS VARCHAR(50),"
           "NAMESP VARCHAR(50),MOBILE VARCHAR(50),OPHONE VARCHAR(50),SAASID VARCHAR(50),BIRTHDAY VARCHAR(50),"
           "NAMEALLSP VARCHAR(50),JOBNUMBER VARCHAR(50),ROOMNUMBER VARCHAR(50),SHORTNUMBER VARCHAR(50)" +
           std::string(withUserStatus ? ",USERSTATUS INTEGER" : "") +
           ");\n"
           "CREATE TABLE Relation(_ID INTEGER PRIMARY KEY AUTOINCREMENT,USERID VARCHAR(50),TYPE VARCHAR(50),"
           "PARENTID VARCHAR(50),ITEMINDEX VARCHAR(50),ExtData VARCHAR(50),SAASID VARCHAR(50),"
           "UNIQUE(USERID,PARENTID));\n"
           "CREATE TABLE Message(_ID VARCHAR(50) PRIMARY KEY,_FROM VARCHAR(50),SENDERNAME VARCHAR(50),"
           "_TO VARCHAR(50),TONAME VARCHAR(50),TYPE INTEGER,DATE VARCHAR(20),STATUS INTEGER,SUBJECT VARCHAR(50),"
           "SSID VARCHAR(50),ISOPEN VARCHAR(50),FLAG INTEGER,EXTTYPE VARCHAR(50),OPENDATE VARCHAR(50),"
           "DATAPATH VARCHAR(100),EXTDATA VARCHAR(200),SOURCEMSGID VARCHAR(50),CONTENTTYPE VARCHAR(20),"
           "ATTACHMENTS VARCHAR(2000),CONTENT VARCHAR(2000),BODY VARCHAR(2000),COMINGTYPE INTEGER);\n"
           "INSERT INTO User(ID,NAME) VALUES('bob','Bob');\n"
           "INSERT INTO Relation(USERID,TYPE,PARENTID) VALUES('bob','1','d1');\n"
           "INSERT INTO Message(_ID,_FROM,_TO,TYPE,DATE,STATUS,SUBJECT) "
           "VALUES('m1','bob','alice',0,'1700000000000000',4,'old');\n";
}

// The helpers ask the file through the sqlite tool and not through XJDB, so a mistake in the
// connection under test cannot hide in the expected layout.
class XJDBTest : public DatabaseTest {
protected:
    // With the database left closed, a test can put an older file at dbPath_ before the first
    // opening, or look at the state before any opening.
    bool opensDatabaseInSetUp() const override { return false; }

    // Joins name and declared type of the columns in table order, in the form of currentLayout,
    // for example "_ID INTEGER,NAME VARCHAR(50),VALUE VARCHAR(50),EXTDATA VARCHAR(50)" for
    // IMConfig. A table that does not exist gives an empty string, because group_concat over no
    // rows is NULL.
    std::string columnsOf(const std::string& table) const
    {
        // The table name is put into the SQL text as it is, so it must not contain a single quote.
        std::string text = sqlite("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('" + table + "');");
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // The line break the tool prints after the row is gone by now; the strings in
        // currentLayout have none.
        return text;
    }

    // Names starting with sqlite_ belong to SQLite itself, such as the sqlite_sequence table that
    // AUTOINCREMENT brings along, and are not part of the layout.
    std::string tables() const { return sqlite("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"); }
    std::string triggers() const { return sqlite("SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type='trigger' ORDER BY name;"); }
    // An index that SQLite makes by itself for a PRIMARY KEY or UNIQUE constraint has no SQL text,
    // so this condition leaves the ones made by CREATE INDEX.
    std::string indexes() const { return sqlite("SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name;"); }

    // Compares columns, table names, triggers and indexes in full, so a table or index too many
    // fails as well as one missing. The checks are not fatal, so one run shows all differences.
    void expectCurrentLayout() const
    {
        std::string expectedTables;
        for (const auto& [table, columns] : currentLayout) {
            EXPECT_EQ(columnsOf(table), columns) << table;
            expectedTables += table + "\n";
        }
        // Joining the names in map order works because std::map and ORDER BY name both sort by
        // bytes: GroupMSG comes before Group_, since 'M' is less than '_'. The search tables can
        // simply follow, as their names all sort after User, the last key of the map. A new table
        // that sorts after User has to be fitted in here by hand.
        EXPECT_EQ(tables(), expectedTables + searchIndexTables);
        EXPECT_EQ(triggers(), searchIndexTriggers);
        EXPECT_EQ(indexes(), "idx_dep Depart\nidx_msg_from Message\nidx_msg_to Message\nidx_pa Relation\n");
    }
};

} // namespace

TEST_F(XJDBTest, NewFileGetsEveryTableAndIndex)
{
    // The shared instance may have no connection yet, or one left from another test; both are fine
    // as long as it is not on this test's file.
    EXPECT_FALSE(XJDB::getInstance().getDb() && XJDB::getInstance().getDb()->path() == dbPath_);
    EXPECT_TRUE(XJDB::getInstance().setPath(dbPath_));
    expectCurrentLayout();
    // The probes fail on a file without tables, so the column adds fail too.
    const auto lines = consoleLines();
    // The zero is no sign of a bad layout: expectCurrentLayout has just found DEPTID in User. An
    // older file that does gain the column reports "DEPTID = 1", which the upgrade test looks for.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DEPTID = 0"), lines.end());
}

TEST_F(XJDBTest, OlderFilesAreUpgradedAndKeepTheirRows)
{
    // The two passes cover both forms of olderLayout. In the second one USERSTATUS has to be added
    // before BRANDID, because ADD COLUMN appends at the end and the column order is compared.
    for (const bool withUserStatus : {true, false}) {
        SCOPED_TRACE(withUserStatus ? "with USERSTATUS" : "without USERSTATUS");
        // The second pass needs an empty place; otherwise its CREATE TABLE statements would meet
        // the tables of the first pass and the assertion below would fail.
        std::filesystem::remove(dbPath_);
        ASSERT_EQ(sqlite(olderLayout(withUserStatus)), "");
        // Drops the first pass's "DEPTID = 1", which would otherwise satisfy the check in the
        // second pass.
        console_.clear();

        ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));

        // Columns added by the upgrade come last; Relation's extension columns are wider than a
        // new file's.
        auto expected = currentLayout;
        expected["Relation"] = "_ID INTEGER,USERID VARCHAR(50),TYPE VARCHAR(50),PARENTID VARCHAR(50),"
                               "ITEMINDEX VARCHAR(50),ExtData VARCHAR(50),SAASID VARCHAR(50),EXTDATA1 VARCHAR(256),"
                               "EXTDATA2 VARCHAR(256)";
        // This also shows that APP, Collect, FriendInvitation and Extend were made, since a
        // missing table would give an empty column list.
        for (const auto& [table, columns] : expected)
            EXPECT_EQ(columnsOf(table), columns) << table;
        EXPECT_EQ(indexes(), "idx_dep Depart\nidx_msg_from Message\nidx_msg_to Message\nidx_pa Relation\n");
        const auto lines = consoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "DEPTID = 1"), lines.end());

        // IS NULL prints 1, so each line says that the old value is still there and that the added
        // column is NULL in the old row.
        EXPECT_EQ(sqlite("SELECT NAME, BRANDID IS NULL FROM User; SELECT USERID, EXTDATA1 IS NULL FROM Relation;"
                         "SELECT SUBJECT, APPCODE IS NULL FROM Message;"),
                  "Bob|1\nbob|1\nold|1\n");
        // The row was stored as 'bob'; User.ID is declared COLLATE NOCASE, so asking for "BOB" has
        // to find it.
        EXPECT_EQ(XJDataHelper::getUserByID("BOB")->name(), "Bob");
        EXPECT_TRUE(XJDataHelper::getPublicContentsWithAppcode("").empty());
        EXPECT_EQ(XJDataHelper::getUnReadNormalMsgsByUserID("bob").size(), 1u);
        // The users stored before the search index are in it.
        EXPECT_EQ(sqlite("SELECT count(*) FROM UserKeyword;"), "1\n");
        // One, two and three letters in mixed case must each find Bob. The limit of 10 is well
        // above the one stored user, so it does not shape the count.
        for (const char* keyword : {"B", "bo", "Bob"})
            EXPECT_EQ(XJDataHelper::getUsersByKeyword_limit(keyword, 10).size(), 1u) << keyword;
    }
}

TEST_F(XJDBTest, ReopeningTheSameFileKeepsRowsAndAddsNothing)
{
    ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
    XJUser user;
    user.setID("u1");
    user.setName("Ann");
    XJDataHelper::addUser(user);
    // The first opening reported on its column adds; those lines must go, or the check for an
    // empty console at the end would fail.
    console_.clear();

    // The file is opened again while the instance still has it open from the call above.
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    expectCurrentLayout();
    EXPECT_EQ(XJDataHelper::getUserByID("u1")->name(), "Ann");
    // A current file passes every probe, so nothing is added and nothing is reported.
    EXPECT_TRUE(consoleLines().empty());
}

TEST_F(XJDBTest, EmptyPathThrowsAndKeepsTheOpenFile)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    // Both ways of giving no path are tried, no value and an empty string, and they must end in
    // the same exception.
    for (const auto& path : {std::optional<std::string>(), std::optional<std::string>("")}) {
        try {
            XJDataHelper::setDbName(path);
            // Reached when setDbName returns normally. FAIL leaves the test at once, so the checks
            // after the loop do not run on a wrong state.
            FAIL() << "no exception";
        } catch (const XJException& exception) {
            EXPECT_EQ(exception.reason(), "path can not be nil or zero length.");
        }
    }
    // A begin and commit that succeed show that the connection opened before the two exceptions is
    // still in use.
    EXPECT_TRUE(XJDataHelper::beginTransaction());
    EXPECT_TRUE(XJDataHelper::commit());
    EXPECT_EQ(XJDB::getInstance().getDb()->path(), dbPath_);
}

TEST_F(XJDBTest, FileThatCannotBeOpenedLeavesAnUnusableConnection)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    // Neither folder on this path exists, and SQLite does not create folders. Unlike the empty
    // path, this one replaces the good connection, as the failing calls below show.
    EXPECT_FALSE(XJDB::getInstance().setPath((root_ / "missing" / "folder" / "x.db").string()));
    EXPECT_FALSE(XJDataHelper::beginTransaction());
    EXPECT_FALSE(XJDataHelper::commit());
    // A lookup that cannot run still returns a user object, one without an ID, so a caller has to
    // test the ID and not the pointer.
    EXPECT_EQ(XJDataHelper::getUserByID("u1")->ID(), std::nullopt);
    EXPECT_TRUE(XJDataHelper::getRecents().empty());
    // The call hands back no result here, so its one line in the log is the evidence that it
    // failed.
    XJDataHelper::clearAPP();
    EXPECT_EQ(failuresLogged("+[XJDataHelper clearAPP]"), 1);
}

TEST_F(XJDBTest, TransactionHoldsWritesUntilCommit)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    // The count is taken from outside twice. Before the commit the tool may print an error or a
    // smaller number, so the first check merely rules out "3"; after the commit the number must be
    // exact.
    ASSERT_TRUE(XJDataHelper::beginTransaction());
    for (const char* id : {"a", "b", "c"}) {
        XJOrganize org;
        org.setID(id);
        XJDataHelper::addOrg(org);
    }
    // The exclusive transaction keeps other connections out until the commit.
    EXPECT_NE(sqlite("SELECT count(*) FROM Depart;"), "3\n");
    ASSERT_TRUE(XJDataHelper::commit());
    EXPECT_EQ(sqlite("SELECT count(*) FROM Depart;"), "3\n");
}

TEST_F(XJDBTest, SqlFileRunsOnlyFromTheAppsOwnFolder)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    const auto shipped = oskit::AppFolders::resources() / "org.sql";
    // The bad statement stands between good ones, so the result tells two things: d1 and d2 stay,
    // and d3 after the failure is not run.
    std::ofstream(shipped) << "INSERT INTO Depart(_ID) VALUES('d1');\nINSERT INTO Depart(_ID) VALUES('d2');\n"
                              "INSERT INTO NoSuchTable VALUES(1);\nINSERT INTO Depart(_ID) VALUES('d3');\n";
    // The statements before the failing one stay committed.
    EXPECT_FALSE(XJDataHelper::migrateOrgWithSQLPath(shipped.string()));
    EXPECT_EQ(sqlite("SELECT _ID FROM Depart ORDER BY _ID;"), "d1\nd2\n");

    // A file that is not there runs as an empty batch.
    EXPECT_TRUE(XJDataHelper::migrateOrgWithSQLPath((oskit::AppFolders::resources() / "none.sql").string()));
    // No path at all is a failure, unlike a path to a file that is not there.
    EXPECT_FALSE(XJDataHelper::migrateOrgWithSQLPath(std::nullopt));

    // Anything from outside the app's own files (a download, a path leading out) is refused.
    const auto downloaded = oskit::AppFolders::documents() / "evil.sql";
    std::ofstream(downloaded) << "DELETE FROM Depart;\n";
    // The second path starts with the resources folder as text and leaves it through "..", so a
    // plain comparison of prefixes would let it pass. Both lead to the same kind of refusal.
    for (const auto& path : {downloaded.string(), (oskit::AppFolders::resources() / ".." / "Documents" / "evil.sql").string()})
        EXPECT_FALSE(XJDataHelper::migrateOrgWithSQLPath(path)) << path;
    // Still two rows, so the DELETE in the refused file was not run.
    EXPECT_EQ(sqlite("SELECT count(*) FROM Depart;"), "2\n");
}

TEST_F(XJDBTest, AttachCopiesTablesFromAnotherFile)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    // A quote in the path is part of the file name, nothing else.
    const std::string other = (root_ / "org'copy.db").string();
    // This file has Depart but no User, which gives the call below one table that can be copied
    // and one that cannot.
    ASSERT_EQ(sqlite("CREATE TABLE Depart(_ID VARCHAR(50) PRIMARY KEY,NAME VARCHAR(50),ORDERID VARCHAR(50),"
                     "PARENTID VARCHAR(50),STYLE INTEGER,SAASID VARCHAR(50),DATE VARCHAR(50));"
                     "INSERT INTO Depart(_ID,NAME) VALUES('d1','Sales');",
                     other),
              "");

    // One failing table makes the whole result false, yet the tables that worked stay copied: d1
    // is in Depart afterwards.
    EXPECT_FALSE(XJDataHelper::attachSQL_tables(other, {"Depart", "User"}));
    EXPECT_EQ(sqlite("SELECT _ID, NAME FROM Depart;"), "d1|Sales\n");
    auto lines = consoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[err ]: +[XJDataHelper attachSQL:tables:]: fail to User\n"),
              lines.end());

    // The name is taken while the connection lives; the second call copies from the first file.
    console_.clear();
    // The d1 row is already in Depart from the first call, so copying a row that is there does not
    // count as a failure.
    EXPECT_TRUE(XJDataHelper::attachSQL_tables((root_ / "second.db").string(), {"Depart"}));
    lines = consoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[err ]: +[XJDataHelper attachSQL:tables:]: attach database as teodb\n"),
              lines.end());

    console_.clear();
    EXPECT_FALSE(XJDataHelper::attachSQL_tables(other, {}));
    // The whole console is compared, so an empty table list gives this single line and not the
    // attach message of the call before.
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"[err ]: +[XJDataHelper attachSQL:tables:]: sqlPath can not be nil\n"});
}

TEST_F(XJDBTest, KeysFollowTheLayoutsCollations)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    // User and Recent keys ignore letter case; Message keys do not; the table constraints hold.
    EXPECT_NE(sqlite("INSERT INTO User(ID) VALUES('ann'); INSERT INTO User(ID) VALUES('ANN');"), "");
    EXPECT_NE(sqlite("INSERT INTO Recent(ID) VALUES('ann'); INSERT INTO Recent(ID) VALUES('Ann');"), "");
    EXPECT_EQ(sqlite("INSERT INTO Message(_ID) VALUES('m'); INSERT INTO Message(_ID) VALUES('M');"), "");
    // TYPE differs between the two rows, so it is the pair of USERID and PARENTID that may not
    // repeat.
    EXPECT_NE(sqlite("INSERT INTO Relation(USERID,PARENTID,TYPE) VALUES('u','p','1');"
                     "INSERT INTO Relation(USERID,PARENTID,TYPE) VALUES('u','p','2');"),
              "");
    EXPECT_NE(sqlite("INSERT INTO IMConfig(NAME,VALUE) VALUES('n','v'); INSERT INTO IMConfig(NAME,VALUE) VALUES('n','v');"), "");
    // The refused pairs leave one row each; Message keeps both 'm' and 'M', hence the 2 in third
    // place.
    EXPECT_EQ(sqlite("SELECT count(*) FROM User; SELECT count(*) FROM Recent; SELECT count(*) FROM Message;"
                     "SELECT count(*) FROM Relation; SELECT count(*) FROM IMConfig;"),
              "1\n1\n2\n1\n1\n");
}

// Each commit syncs a write-ahead log; a file of an earlier version whose message indexes lack
// the date gets them anew, keeping its rows.
TEST_F(XJDBTest, FilesLogAheadAndOlderMessageIndexesGainTheDate)
{
    // The indexes already carry the right names but cover one column, so an upgrade that looked at
    // names alone would leave them as they are.
    ASSERT_EQ(sqlite(olderLayout(true) + "CREATE INDEX idx_msg_from on Message(_FROM);"
                                         "CREATE INDEX idx_msg_to on Message(_TO);"),
              "");
    // Write-ahead mode is recorded in the file itself, so the tool sees it although the other
    // connection switched it on.
    const std::string layout = "PRAGMA journal_mode; SELECT name FROM pragma_index_info('idx_msg_from');"
                               "SELECT name FROM pragma_index_info('idx_msg_to'); SELECT _ID FROM Message;";
    // The second opening meets a file that is already upgraded and must leave the same state.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(XJDataHelper::setDbName(dbPath_));
        EXPECT_EQ(sqlite(layout), "wal\n_FROM\nDATE\n_TO\nDATE\nm1\n");
        EXPECT_EQ(XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("bob", 10, 0, false).size(), 1u);
    }
}

// A savepoint undoes its own writes and keeps the transaction's others.
TEST_F(XJDBTest, SavepointsInsideATransactionStandOrFallAlone)
{
    ASSERT_TRUE(XJDB::getInstance().setPath(dbPath_));
    // Returns what runInSavepoint returns: true when the writes were kept, false when the callback
    // asked to undo them.
    const auto addOrgs = [](std::initializer_list<const char*> ids, bool keep) {
        return XJDataHelper::runInSavepoint([&] {
            for (const char* id : ids) {
                XJOrganize org;
                org.setID(id);
                XJDataHelper::addOrg(org);
            }
            return keep;
        });
    };
    // The false from the middle savepoint is not passed on; the outer callback returns true, so a,
    // b and e are committed while c and d are gone.
    EXPECT_TRUE(XJDataHelper::runInTransaction([&] {
        EXPECT_TRUE(addOrgs({"a", "b"}, true));
        EXPECT_FALSE(addOrgs({"c", "d"}, false));
        EXPECT_TRUE(addOrgs({"e"}, true));
        return true;
    }));
    EXPECT_EQ(sqlite("SELECT _ID FROM Depart ORDER BY _ID;"), "a\nb\ne\n");
    // Without a transaction a savepoint is one of its own.
    EXPECT_TRUE(addOrgs({"f"}, true));
    EXPECT_FALSE(addOrgs({"g"}, false));
    // Three rows from the transaction and f make four; g was undone.
    EXPECT_EQ(sqlite("SELECT count(*) FROM Depart;"), "4\n");
    EXPECT_FALSE(XJDataHelper::rollback()) << "no transaction is left open";
}
