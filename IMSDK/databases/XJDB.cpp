/*
 * Opens the account's SQLite file, brings its tables up to the present layout, and puts a new file
 * in place of a damaged one. setPath is the way in: it closes the earlier connection, then either
 * runs openAndUpgrade or, when damage is known or met, goes through openInPlaceOfDamaged, which
 * runs openAndUpgrade again on the new file. These steps share db_, which openAndUpgrade replaces.
 * The SQL builders describe the full layout for new files, while alertTable adds the later columns
 * to older ones.
 */
#include "IMSDK/databases/XJDB.h"

#include <utility>
#include <vector>

#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJSqlText.h"
#include "IMSDK/databases/XJUserKeywordIndex.h"
#include "IMSDK/utilites/XJException.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/DamagedFile.h"
#include "oskit/foundation/DamagedStore.h"
#include "oskit/foundation/StoreFileReports.h"

namespace {

using Columns = std::vector<std::pair<std::string, std::string>>;

// Each type text starts with a blank; all but the last end with ",".
std::string createTable(const std::string& table, const Columns& columns, const std::string& tail = ")")
{
    // For table T with A " INTEGER," and B " TEXT" this gives "CREATE TABLE IF NOT EXISTS T(A
    // INTEGER,B TEXT)". A table that exists is left as it is, so a column added to a list below
    // reaches older files only if alertTable adds it too.
    std::string sql = "CREATE TABLE IF NOT EXISTS " + table + "(";
    for (const auto& [name, type] : columns)
        sql += name + type;
    return sql + tail;
}

// Gives "UNIQUE(A,B))": the first bracket closes the constraint and the second closes the CREATE
// TABLE, so this text takes the place of the default tail. The last column before it must
// therefore end with a comma.
std::string unique(const std::string& first, const std::string& second)
{
    return XJSqlText::format("UNIQUE(%@,%@)", {first, second}) + ")";
}

} // namespace

// The one instance is built at the first call, and the language makes that construction happen
// once even when threads arrive together.
XJDB& XJDB::getInstance()
{
    static XJDB instance;
    return instance;
}

// Throws on a missing or empty path; otherwise the result tells whether a usable database is open.
// An earlier connection is closed first, whatever file it was on, and counts as still held only
// when that close is refused and it had this same path.
bool XJDB::setPath(const std::optional<std::string>& path)
{
    if (!path || path->empty())
        throw XJException::initWithReason("path can not be nil or zero length.");
    // The file an earlier connection still holds through its result sets must not be moved:
    // when that connection ends, the engine would fold its log into the new file of that name.
    const bool stillHeld = db_ && !db_->close() && db_->path() == *path;
    // Damage found while the file was in use, in this session or an earlier one.
    if (const auto found = oskit::DamagedFile::foundDamaged(*path))
        return openInPlaceOfDamaged(*path, *found, stillHeld);
    // The usual case: the file opens, is upgraded and shows no damage.
    if (openAndUpgrade(*path))
        return true;
    // A failure without damage, such as a file that cannot be opened, is no ground for replacing
    // the file. It stays where it is and only the failure is reported.
    if (!db_->damage())
        return giveUp(*path, db_->lastFailureMessage());
    return openInPlaceOfDamaged(*path, *db_->damage(), stillHeld);
}

// True only when the file opened, its tables are in place and no damage was met. On failure db_
// stays set, because the callers read the damage or the failure message from it.
bool XJDB::openAndUpgrade(const std::string& path)
{
    // Replaces the earlier connection before anything is tried. The damage handler below copies
    // the path, since it may run long after this call has returned.
    db_ = std::make_shared<XJSqlConnection>(path);
    // Damage met while the file is in use cannot be mended under the session's feet: the next
    // opening keeps the file aside.
    db_->onDamage([path](const std::string& reason) { oskit::DamagedFile::noteFoundDamaged(path, reason); });
    if (!db_->open())
        return false;
    // Comes before the schema changes, so that they are already written through the log.
    useWriteAheadLog();
    // On a new file there are no tables yet, so the ALTER statements inside fail without effect
    // and createTables then makes the full layout.
    alertTable();
    // Must come before createTables: CREATE INDEX IF NOT EXISTS goes by the name alone, and would
    // keep a narrow index under the same name.
    dropNarrowMsgIndexes();
    if (!createTables())
        return false;
    // The user search scans every row without it; that is slower, not wrong.
    if (!XJUserKeywordIndex::create(*db_))
        XJLog::w_andInfo("XJDB", "the user search index could not be built");
    // A damaged page met on the way makes the file unfit, whatever else went through.
    return !db_->damage();
}

// The damaged file is kept beside its place with its journal and log, never deleted, and a new
// one is made: the account syncs again from its servers, as after a new install.
bool XJDB::openInPlaceOfDamaged(const std::string& path, std::string reason, bool stillHeld)
{
    // The connection has to let go of the file before it is moved. The reason came in by value, so
    // it outlasts the connection it was read from, which openAndUpgrade replaces further down. db_
    // is null when damage was already on record at the first opening.
    if (db_)
        db_->close();
    // Nothing is moved now. The note makes a later setPath find the damage through foundDamaged
    // and come back here once the file is free.
    if (stillHeld) {
        oskit::DamagedFile::noteFoundDamaged(path, reason);
        return giveUp(path, "damaged (" + reason + ") and still held open: it is kept aside at its next opening");
    }
    // The journal and log files are named along with the database: a log left behind under the old
    // name could be taken for that of the new file. The callback answers nothing on success and
    // the failure message otherwise.
    const bool made = oskit::DamagedStore::replace(path, reason, {"-wal", "-journal", "-shm"},
                                                   [this, &path]() -> std::optional<std::string> {
                                                       if (openAndUpgrade(path))
                                                           return std::nullopt;
                                                       return db_->lastFailureMessage();
                                                   });
    // A replacement that failed part of the way must not leave a connection open on an incomplete
    // database.
    if (!made && db_)
        db_->close();
    return made;
}

// Always false, so that a caller can report, close and fail in one return statement.
bool XJDB::giveUp(const std::string& path, const std::string& reason)
{
    oskit::StoreFileReports::unusable(path, reason);
    if (db_)
        db_->close();
    return false;
}

// Runs the statements in order and stops at the first failure. A table has to come before its
// indexes, so the two message indexes can stand last but not ahead of createMsgSQL. Tables made
// before a failure do no harm, as each statement passes over what already exists.
bool XJDB::createTables()
{
    const std::vector<std::string> statements = {
        createConfigSQL(), createAPPSQL(), createFriendInvitationSQL(), createCollectSQL(),
        createAttachSQL(), createDeptSQL(), createDeptIndexSQL(), createGroupMsgSQL(),
        createGroupSQL(), createMsgSQL(), createRecentSQL(), createRelationSQL(),
        createRelationIndexSQL(), createUserSQL(), createExtendSQL(), createMsgFromIndexSQL(),
        createMsgToIndexSQL(),
    };
    for (const auto& statement : statements) {
        if (!db_->executeUpdate(statement))
            return false;
    }
    return true;
}

// The pair of name and value is unique, not the name alone: one name may have several rows with
// different values, but the same pair cannot be stored twice. SQLite does not enforce the lengths
// given in VARCHAR, here or in the tables below.
std::string XJDB::createConfigSQL()
{
    return createTable(XJProvider::Config_Table_Name(),
                       {{XJProvider::Config_Col_ID(), " INTEGER PRIMARY KEY AUTOINCREMENT,"},
                        {XJProvider::Config_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::Config_Col_VALUE(), " VARCHAR(50),"},
                        {XJProvider::Config_Col_EXTDATA(), " VARCHAR(50),"}},
                       unique(XJProvider::Config_Col_NAME(), XJProvider::Config_Col_VALUE()));
}

// There is no table constraint here, so the last column carries no comma and the default tail
// closes the statement.
std::string XJDB::createAPPSQL()
{
    return createTable(XJProvider::APP_Table_Name(),
                       {{XJProvider::APP_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::APP_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::APP_Col_ICON(), " VARCHAR(50),"},
                        {XJProvider::APP_Col_URL(), " VARCHAR(50),"},
                        {XJProvider::APP_Col_APPCODE(), " VARCHAR(50),"},
                        {XJProvider::APP_Col_INDEX(), " VARCHAR(50),"},
                        {XJProvider::APP_Col_SHOWINCHATLIST(), " INTEGER"}});
}

// Two rules apply to each row: its own id is unique, and so is the pair of user and SSID. A row
// with a new id but a known pair still conflicts.
std::string XJDB::createFriendInvitationSQL()
{
    return createTable(XJProvider::FriendInvitation_Table_Name(),
                       {{XJProvider::FriendInvitation_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::FriendInvitation_Col_USERID(), " VARCHAR(50),"},
                        {XJProvider::FriendInvitation_Col_USERNAME(), " VARCHAR(50),"},
                        {XJProvider::FriendInvitation_Col_SSID(), " VARCHAR(50),"},
                        {XJProvider::FriendInvitation_Col_GROUPID(), " VARCHAR(50),"},
                        {XJProvider::FriendInvitation_Col_DESC(), " VARCHAR(50),"},
                        {XJProvider::FriendInvitation_Col_STATUS(), " INTEGER,"},
                        {XJProvider::FriendInvitation_Col_REASON(), " VARCHAR(50),"},
                        {XJProvider::FriendInvitation_Col_DATE(), " VARCHAR(20),"},
                        {XJProvider::FriendInvitation_Col_DIRECTION(), " INTEGER,"},
                        {XJProvider::FriendInvitation_Col_ISREADED(), " INTEGER,"}},
                       unique(XJProvider::FriendInvitation_Col_USERID(), XJProvider::FriendInvitation_Col_SSID()));
}

// The 2048 on the content column is only a declaration; SQLite stores longer text uncut.
std::string XJDB::createCollectSQL()
{
    return createTable(XJProvider::Collect_Table_Name(),
                       {{XJProvider::Collect_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::Collect_Col_SENDID(), " VARCHAR(50),"},
                        {XJProvider::Collect_Col_SENDNAME(), " VARCHAR(50),"},
                        {XJProvider::Collect_Col_SOURCE(), " VARCHAR(50),"},
                        {XJProvider::Collect_Col_CONTENTTYPE(), " VARCHAR(20),"},
                        {XJProvider::Collect_Col_CONTENT(), " VARCHAR(2048),"},
                        {XJProvider::Collect_Col_CREATEDATE(), " VARCHAR(20)"}});
}

// The row number _ID is the key here. The attachment's own id is a plain column, so the same id
// may stand in several rows.
std::string XJDB::createAttachSQL()
{
    return createTable(XJProvider::Attach_Table_Name(),
                       {{"_ID", " INTEGER PRIMARY KEY AUTOINCREMENT,"},
                        {XJProvider::Attach_Col_ID(), " VARCHAR(50),"},
                        {XJProvider::Attach_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::Attach_Col_SIZE(), " VARCHAR(50),"},
                        {XJProvider::Attach_Col_HOST(), " VARCHAR(50),"},
                        {XJProvider::Attach_Col_MSGID(), " VARCHAR(50),"},
                        {XJProvider::Attach_Col_MSGTYPE(), " INTEGER,"},
                        {XJProvider::Attach_Col_STATUS(), " VARCHAR(50),"},
                        {XJProvider::Attach_Col_TYPE(), " INTEGER,"},
                        {XJProvider::Attach_Col_PATH(), " VARCHAR(50) "}});
}

// The key compares case exactly, unlike those of the user and recent tables: "D1" and "d1" would
// be two units, so ids need one spelling before they get here. The index column is text, where
// "10" sorts before "2" unless it is turned into a number.
std::string XJDB::createDeptSQL()
{
    return createTable(XJProvider::Organize_Table_Name(),
                       {{XJProvider::Organize_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::Organize_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::Organize_Col_INDEX(), " VARCHAR(50),"},
                        {XJProvider::Organize_Col_PARENTID(), " VARCHAR(50),"},
                        {XJProvider::Organize_Col_STYLE(), " INTEGER,"},
                        {XJProvider::Organize_Col_SAASID(), " VARCHAR(50),"},
                        {XJProvider::Organize_Col_DATE(), " VARCHAR(50)"}});
}

// Serves the search for the units below a given parent, which the primary key cannot help with. It
// is not unique, as many units share a parent.
std::string XJDB::createDeptIndexSQL()
{
    return "CREATE INDEX IF NOT EXISTS idx_dep on " + XJProvider::Organize_Table_Name() + "(" +
           XJProvider::Organize_Col_PARENTID() + ")";
}

// Close to the message table but not interchangeable with it. The flag column is text here and
// INTEGER there, so a bound "1" stays text in this table and becomes the number 1 in the other,
// which matters when values are compared across them.
std::string XJDB::createGroupMsgSQL()
{
    return createTable(XJProvider::GroupMSG_Table_Name(),
                       {{XJProvider::GroupMSG_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::GroupMSG_Col_FROM(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_FROMNAME(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_GROUPID(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_TYPE(), " INTEGER,"},
                        {XJProvider::GroupMSG_Col_MSGFLAG(), " INTEGER,"},
                        {XJProvider::GroupMSG_Col_DATE(), " VARCHAR(20),"},
                        {XJProvider::GroupMSG_Col_STATUS(), " INTEGER,"},
                        {XJProvider::GroupMSG_Col_SUBJECT(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_SSID(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_FLAG(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_ISOPEN(), " VARCHAR(10),"},
                        {XJProvider::GroupMSG_Col_EXTTYPE(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_EXTDATA(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_OPENDATE(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_DATAPATH(), " VARCHAR(50),"},
                        {XJProvider::GroupMSG_Col_CONTENTTYPE(), " VARCHAR(20),"},
                        {XJProvider::GroupMSG_Col_ATTACHMENTS(), " VARCHAR(2000),"},
                        {XJProvider::GroupMSG_Col_CONTENT(), " VARCHAR(2000),"},
                        {XJProvider::GroupMSG_Col_BODY(), " VARCHAR(2000),"},
                        {XJProvider::GroupMSG_Col_COMINGTYPE(), " INTEGER"}});
}

// The index column is INTEGER, so groups sort by number, with 2 before 10, where the text index of
// the units would put "10" first.
std::string XJDB::createGroupSQL()
{
    return createTable(XJProvider::Groups_Table_Name(),
                       {{XJProvider::Groups_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::Groups_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_SSID(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_INDEX(), " INTEGER,"},
                        {XJProvider::Groups_Col_TYPE(), " INTEGER,"},
                        {XJProvider::Groups_Col_OWNERID(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_OWNERNAME(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_PIC(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_USERCOUNT(), " INTEGER,"},
                        {XJProvider::Groups_Col_MEMBERCOUNT(), " INTEGER,"},
                        {XJProvider::Groups_Col_FLAG(), " INTEGER,"},
                        {XJProvider::Groups_Col_VISITERACE(), " INTEGER,"},
                        {XJProvider::Groups_Col_CREATEDATE(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_NOTE(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_DESC(), " VARCHAR(50),"},
                        {XJProvider::Groups_Col_TAG(), " VARCHAR(50)"}});
}

// The application code stands last because alertTable appends that column to older files; its type
// there should stay the same as here.
std::string XJDB::createMsgSQL()
{
    return createTable(XJProvider::Message_Table_Name(),
                       {{XJProvider::Message_Col_ID(), " VARCHAR(50) PRIMARY KEY,"},
                        {XJProvider::Message_Col_FROM(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_FROMNAME(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_TO(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_TONAME(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_TYPE(), " INTEGER,"},
                        {XJProvider::Message_Col_DATE(), " VARCHAR(20),"},
                        {XJProvider::Message_Col_STATUS(), " INTEGER,"},
                        {XJProvider::Message_Col_SUBJECT(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_SSID(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_ISOPEN(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_FLAG(), " INTEGER,"},
                        {XJProvider::Message_Col_EXTTYPE(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_OPENDATE(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_DATAPATH(), " VARCHAR(100),"},
                        {XJProvider::Message_Col_EXTDATA(), " VARCHAR(200),"},
                        {XJProvider::Message_Col_SOURCEMSGID(), " VARCHAR(50),"},
                        {XJProvider::Message_Col_CONTENTTYPE(), " VARCHAR(20),"},
                        {XJProvider::Message_Col_ATTACHMENTS(), " VARCHAR(2000),"},
                        {XJProvider::Message_Col_CONTENT(), " VARCHAR(2000),"},
                        {XJProvider::Message_Col_BODY(), " VARCHAR(2000),"},
                        {XJProvider::Message_Col_COMINGTYPE(), " INTEGER,"},
                        {XJProvider::Message_Col_APPCODE(), " VARCHAR(50)"}});
}

// NOCASE makes ids that differ only in the case of ASCII letters one key, so "App1" and "app1"
// share a single conversation row.
std::string XJDB::createRecentSQL()
{
    return createTable(XJProvider::Recent_Table_Name(),
                       {{XJProvider::Recent_Col_ID(), " VARCHAR(50) PRIMARY KEY COLLATE NOCASE,"},
                        {XJProvider::Recent_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::Recent_Col_TYPE(), " INTEGER,"},
                        {XJProvider::Recent_Col_DATE(), " VARCHAR(50),"},
                        {XJProvider::Recent_Col_CONTENT(), " VARCHAR(100)"}});
}

// The type is not part of the unique pair: a user can stand only once under a given parent,
// whatever the type. The same user under a unit d1 and a group g1 makes two rows.
std::string XJDB::createRelationSQL()
{
    return createTable(XJProvider::Relation_Table_Name(),
                       {{XJProvider::Relation_Col_ID(), " INTEGER PRIMARY KEY AUTOINCREMENT,"},
                        {XJProvider::Relation_Col_USERID(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_TYPE(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_PARENTID(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_Index(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_EXTDATA(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_SAASID(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_EXTDATA1(), " VARCHAR(50),"},
                        {XJProvider::Relation_Col_EXTDATA2(), " VARCHAR(50),"}},
                       unique(XJProvider::Relation_Col_USERID(), XJProvider::Relation_Col_PARENTID()));
}

// The index behind the unique pair begins with the user, so it cannot find the members of a
// parent; this one does.
std::string XJDB::createRelationIndexSQL()
{
    return "CREATE INDEX IF NOT EXISTS idx_pa on " + XJProvider::Relation_Table_Name() + "(" +
           XJProvider::Relation_Col_PARENTID() + ")";
}

// User ids ignore ASCII case, as in the recent table. The columns that alertTable knows are listed
// here as well, since a new file gets its whole user table from this statement. A further column
// needs a place in both.
std::string XJDB::createUserSQL()
{
    return createTable(XJProvider::User_Table_Name(),
                       {{XJProvider::User_Col_ID(), " VARCHAR(50) PRIMARY KEY COLLATE NOCASE,"},
                        {XJProvider::User_Col_INDEX(), " VARCHAR(10),"},
                        {XJProvider::User_Col_SEX(), " VARCHAR(10),"},
                        {XJProvider::User_Col_PIC(), " VARCHAR(50),"},
                        {XJProvider::User_Col_JOB(), " VARCHAR(50),"},
                        {XJProvider::User_Col_NAME(), " VARCHAR(50),"},
                        {XJProvider::User_Col_NOTE(), " VARCHAR(256),"},
                        {XJProvider::User_Col_EMAIL(), " VARCHAR(50),"},
                        {XJProvider::User_Col_STATUS(), " VARCHAR(50),"},
                        {XJProvider::User_Col_NAMESP(), " VARCHAR(50),"},
                        {XJProvider::User_Col_MOBILE(), " VARCHAR(50),"},
                        {XJProvider::User_Col_OPHONE(), " VARCHAR(50),"},
                        {XJProvider::User_Col_SAASID(), " VARCHAR(50),"},
                        {XJProvider::User_Col_BIRTHDAY(), " VARCHAR(50),"},
                        {XJProvider::User_Col_NAMEALLSP(), " VARCHAR(50),"},
                        {XJProvider::User_Col_JOBNUMBER(), " VARCHAR(50),"},
                        {XJProvider::User_Col_ROOMNUMBER(), " VARCHAR(50),"},
                        {XJProvider::User_Col_SHORTNUMBER(), " VARCHAR(50),"},
                        {XJProvider::User_Col_USERSTATUS(), " INTEGER,"},
                        {XJProvider::User_Col_BRANDID(), " VARCHAR(256),"},
                        {XJProvider::User_Col_EXTDATA(), " VARCHAR(256),"},
                        {XJProvider::User_Col_EXTDATA1(), " VARCHAR(256),"},
                        {XJProvider::User_Col_EXTDATA2(), " VARCHAR(256),"},
                        {XJProvider::User_Col_DEPTID(), " VARCHAR(256),"},
                        {XJProvider::User_Col_SECLEVEL(), " VARCHAR(256)"}});
}

// AUTOINCREMENT keeps the number of a deleted row from being given out again. Nothing but that
// number is unique, so equal entries may be stored side by side.
std::string XJDB::createExtendSQL()
{
    return createTable(XJProvider::Extend_Table_Name(),
                       {{XJProvider::Extend_Col_ID(), " INTEGER PRIMARY KEY AUTOINCREMENT,"},
                        {XJProvider::Extend_Col_SSID(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_TARGETTYPE(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_TARGETID(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_TARGETDISPNAME(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_NOTIFYTYPE(), " INTEGER,"},
                        {XJProvider::Extend_Col_OPERATYPE(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_SENDERID(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_SENDERNAME(), " VARCHAR(50),"},
                        {XJProvider::Extend_Col_PLATFORM(), " INTEGER"}});
}

// With the sender fixed, the entries already lie in date order, so a page of messages can be read
// without a sort. dropNarrowMsgIndexes knows this index by its name and its number of columns, so
// a change here has to be matched there.
std::string XJDB::createMsgFromIndexSQL()
{
    return "CREATE INDEX IF NOT EXISTS idx_msg_from on " + XJProvider::Message_Table_Name() + "(" +
           XJProvider::Message_Col_FROM() + "," + XJProvider::Message_Col_DATE() + ")";
}

// The counterpart for the receiver. An index that begins with the sender cannot find messages by
// whom they went to, and a conversation has both directions.
std::string XJDB::createMsgToIndexSQL()
{
    return "CREATE INDEX IF NOT EXISTS idx_msg_to on " + XJProvider::Message_Table_Name() + "(" +
           XJProvider::Message_Col_TO() + "," + XJProvider::Message_Col_DATE() + ")";
}

// Commits append to the log and sync it once, where a rollback journal syncs the file several
// times; the synchronous level stays full, so a committed transaction survives a power loss.
void XJDB::useWriteAheadLog()
{
    // The answer is not looked at: a file that cannot switch keeps the journal mode it had and
    // still commits, only more slowly.
    db_->executeStatements("PRAGMA journal_mode=WAL");
}

// Files of earlier versions index sender and receiver alone; the page's date order then needs
// every message of the conversation sorted. Such an index is dropped here and made anew with
// the date.
void XJDB::dropNarrowMsgIndexes()
{
    // A count of 1 is the old form. 0 means the index does not exist, as in a new file, and 2
    // means it already has the date; both are left alone.
    for (const char* index : {"idx_msg_from", "idx_msg_to"})
        if (indexedColumnCount(index) == 1)
            db_->executeUpdate(std::string("DROP INDEX ") + index);
}

// Read to its end, so that no statement is left running when the index is dropped.
int64_t XJDB::indexedColumnCount(const std::string& index)
{
    auto columns = db_->executeQuery("SELECT count(*) AS count FROM pragma_index_info('" + index + "')");
    int64_t count = 0;
    while (columns && columns->next())
        count = columns->longLongIntForColumn("count");
    return count;
}

// Also true when there is no connection. The column name has to stay unquoted: SQLite can take an
// unknown name in double quotes for a string, and the column would then seem to be there.
bool XJDB::columnMissing(const std::string& table, const std::string& column)
{
    // A missing column or table makes the statement fail to prepare; no row is read.
    return !db_ || !db_->executeQuery(XJSqlText::format("SELECT %@  FROM %@", {column, table}));
}

// False without a connection or when SQLite refuses, as it does for a column that exists or a
// table that does not. Rows already stored read NULL in the new column.
bool XJDB::addColumn(const std::string& table, const std::string& column, const std::string& type)
{
    return db_ && db_->executeUpdate("ALTER TABLE " + table + " ADD " + column + " " + type);
}

// BRANDID answers for USERSTATUS too, as alertTable adds the two together.
bool XJDB::checkNeedUpdateUser()
{
    return columnMissing(XJProvider::User_Table_Name(), XJProvider::User_Col_BRANDID());
}

// One column stands for the group of three that alertTable adds with it.
bool XJDB::checkNeedUpdateUserExtData()
{
    return columnMissing(XJProvider::User_Table_Name(), XJProvider::User_Col_EXTDATA());
}

// EXTDATA1 is the one to ask for, because alertTable adds it together with EXTDATA2; the plain
// EXTDATA column is not part of that step.
bool XJDB::checkNeedUpdateRelation()
{
    return columnMissing(XJProvider::Relation_Table_Name(), XJProvider::Relation_Col_EXTDATA1());
}

bool XJDB::checkNeedUpdateUserInfo()
{
    return columnMissing(XJProvider::User_Table_Name(), XJProvider::User_Col_DEPTID());
}

bool XJDB::checkNeedUpdateMessage()
{
    return columnMissing(XJProvider::Message_Table_Name(), XJProvider::Message_Col_APPCODE());
}

bool XJDB::checkNeedUpdateUserSecLevel()
{
    return columnMissing(XJProvider::User_Table_Name(), XJProvider::User_Col_SECLEVEL());
}

// Brings older files up to the present columns. Each step asks for its own column, so a file of
// any age gets just what it lacks, and a second run changes nothing once the columns are there.
// The results do not stop the opening.
void XJDB::alertTable()
{
    const std::string user = XJProvider::User_Table_Name();
    if (checkNeedUpdateUser()) {
        // Files that already have USERSTATUS refuse this one quietly.
        addColumn(user, XJProvider::User_Col_USERSTATUS(), "INTEGER");
        // Added after USERSTATUS because it is the column the check looks for: if the work ends
        // between the two, the next opening runs both again.
        addColumn(user, XJProvider::User_Col_BRANDID(), "VARCHAR(256)");
    }
    if (checkNeedUpdateUserExtData()) {
        addColumn(user, XJProvider::User_Col_EXTDATA(), "VARCHAR(256)");
        addColumn(user, XJProvider::User_Col_EXTDATA1(), "VARCHAR(256)");
        addColumn(user, XJProvider::User_Col_EXTDATA2(), "VARCHAR(256)");
    }
    if (checkNeedUpdateRelation()) {
        // createRelationSQL declares 50 where this says 256. Both give the column text affinity in
        // SQLite, so old and new files behave alike.
        addColumn(XJProvider::Relation_Table_Name(), XJProvider::Relation_Col_EXTDATA1(), "VARCHAR(256)");
        addColumn(XJProvider::Relation_Table_Name(), XJProvider::Relation_Col_EXTDATA2(), "VARCHAR(256)");
    }
    if (checkNeedUpdateUserInfo()) {
        const bool added = addColumn(user, XJProvider::User_Col_DEPTID(), "VARCHAR(256)");
        // Writes "DEPTID = 1" when the column was added and "DEPTID = 0" when it was refused,
        // which is also what a new file gives, its user table not being there yet.
        oskit::ConsoleLog::write("DEPTID = " + std::to_string(added ? 1 : 0));
    }
    if (checkNeedUpdateMessage())
        addColumn(XJProvider::Message_Table_Name(), XJProvider::Message_Col_APPCODE(), "VARCHAR(50)");
    // Has its own check rather than sharing that of DEPTID, so a file that already has DEPTID but
    // not this column still gets it.
    if (checkNeedUpdateUserSecLevel())
        addColumn(user, XJProvider::User_Col_SECLEVEL(), "VARCHAR(256)");
}
