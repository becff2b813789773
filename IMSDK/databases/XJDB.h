#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/databases/XIDbHelper.h"
#include "IMSDK/databases/XJSqlConnection.h"

// The one connection to the signed-in account's database file. Opening a file brings an older
// layout up to date: missing columns are probed and added, missing tables and indexes created.
// The file carries no schema version. Used from the main queue only.
class XJDB : public XIDbHelper {
public:
    static std::string TAG() { return "XJDB"; }

    static XJDB& getInstance();

    // Closes the current connection and opens the file at the path, creating it when missing.
    // A file found damaged on the way, or while in use before, is kept aside and a new one made
    // in its place. False, with the connection closed, when no usable file can be opened there;
    // what was found is reported for the user (oskit::StoreFileReports). Throws XJException when
    // the path is absent or empty (the current connection then stays).
    bool setPath(const std::optional<std::string>& path) override;
    // None before the first setPath; an unopened connection after a failed one.
    std::shared_ptr<XJSqlConnection> getDb() const { return db_; }
    bool resetDb() override { return false; }

    static std::string createConfigSQL();
    static std::string createAPPSQL();
    static std::string createFriendInvitationSQL();
    static std::string createCollectSQL();
    static std::string createAttachSQL();
    static std::string createDeptSQL();
    static std::string createDeptIndexSQL();
    static std::string createGroupMsgSQL();
    static std::string createGroupSQL();
    static std::string createMsgSQL();
    static std::string createRecentSQL();
    static std::string createRelationSQL();
    static std::string createRelationIndexSQL();
    static std::string createUserSQL();
    static std::string createExtendSQL();
    // A conversation's page walks its messages by sender and by receiver in date order; without
    // these every page reads the whole table.
    static std::string createMsgFromIndexSQL();
    static std::string createMsgToIndexSQL();

    // The column upgrade of an older file; results are ignored.
    void alertTable();
    bool checkNeedUpdateUser();
    bool checkNeedUpdateUserExtData();
    bool checkNeedUpdateRelation();
    bool checkNeedUpdateUserInfo();
    bool checkNeedUpdateMessage();
    bool checkNeedUpdateUserSecLevel();

private:
    XJDB() = default;

    bool openAndUpgrade(const std::string& path);
    // The reason is a copy: the connection that found it goes here.
    bool openInPlaceOfDamaged(const std::string& path, std::string reason, bool stillHeld);
    // Reports the file unusable and closes the connection; false.
    bool giveUp(const std::string& path, const std::string& reason);
    bool columnMissing(const std::string& table, const std::string& column);
    bool addColumn(const std::string& table, const std::string& column, const std::string& type);
    bool createTables();
    void useWriteAheadLog();
    void dropNarrowMsgIndexes();
    int64_t indexedColumnCount(const std::string& index);

    std::shared_ptr<XJSqlConnection> db_;
};
