/*
 * Opens the account's store through XJDB, groups writes into transactions and savepoints, and
 * brings in data from SQL files and other databases. Each call fetches the connection again
 * through XJDataAccess and answers false when there is none. Transactions belong to that one
 * connection, so everything written between beginTransaction and commit or rollback shares their
 * fate, whichever operation wrote it.
 */
#include "IMSDK/databases/XJDataHelper.h"

#include <filesystem>

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJSqlText.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"

namespace {

// A SQL file is run whole, so it may only be one the app ships, never one that came from outside.
bool isShippedWithApp(const std::string& path)
{
    // Both paths are resolved before they are compared, so ".." parts and symbolic links cannot
    // make a file elsewhere look as if it were in the resources folder. A path that cannot be
    // resolved is refused.
    std::error_code error;
    const auto file = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const auto resources = std::filesystem::weakly_canonical(oskit::AppFolders::resources(), error);
    if (error)
        return false;
    // With resources at /app/res, /app/res/sql/a.sql gives "sql/a.sql" and passes, /app/b.sql
    // gives "../b.sql" and is refused, and the folder itself gives "." and is refused.
    const auto relative = file.lexically_relative(resources);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Table names of an import are identifiers: quoted, so a name can only ever name a table.
std::string quotedName(const std::string& name)
{
    std::string quoted = "\"";
    // A quote inside the name is doubled, as SQL requires: a"b becomes "a""b".
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

bool XJDataHelper::setDbName(const Text& path)
{
    return XJDB::getInstance().setPath(path);
}

bool XJDataHelper::isOpen()
{
    const auto db = XJDataAccess::connection();
    return db && db->isOpen();
}

bool XJDataHelper::isDamaged()
{
    const auto db = XJDataAccess::connection();
    return db && db->damage().has_value();
}

bool XJDataHelper::beginTransaction()
{
    const auto db = XJDataAccess::connection();
    return db && db->beginExclusiveTransaction();
}

bool XJDataHelper::commit()
{
    const auto db = XJDataAccess::connection();
    return db && db->commit();
}

bool XJDataHelper::rollback()
{
    const auto db = XJDataAccess::connection();
    return db && db->rollback();
}

bool XJDataHelper::runInTransaction(const std::function<bool()>& steps)
{
    if (!beginTransaction())
        return false;
    // The commit is tried only after the steps answer true; either failure falls through to the
    // rollback.
    if (steps() && commit())
        return true;
    rollback();
    return false;
}

bool XJDataHelper::runInSavepoint(const std::function<bool()>& steps)
{
    const auto db = XJDataAccess::connection();
    if (!db || !db->executeUpdate("savepoint steps"))
        return false;
    if (steps() && db->executeUpdate("release steps"))
        return true;
    // Rolling back to a savepoint undoes its writes but leaves it open, so the release must
    // follow. Without it the savepoint would stay on the stack, and one begun outside a
    // transaction would keep that transaction open.
    db->executeUpdate("rollback to steps");
    db->executeUpdate("release steps");
    return false;
}

bool XJDataHelper::migrateOrgWithSQLPath(const Text& path)
{
    static const char* tag = "+[XJDataHelper migrateOrgWithSQLPath:]";
    if (!path)
        return false;
    if (!isShippedWithApp(*path)) {
        XJLog::e_andInfo(tag, "sql file is not one of the app's own");
        return false;
    }
    const std::string statements = oskit::FileManager::readFile(*path).value_or("");
    beginTransaction();
    const auto db = XJDataAccess::connection();
    const bool ran = db && db->executeStatements(statements);
    // Statements that ran before a failing one stay.
    commit();
    return ran;
}

bool XJDataHelper::attachSQL_tables(const Text& path, const std::vector<std::string>& tables)
{
    static const char* tag = "+[XJDataHelper attachSQL:tables:]";
    if (!path || tables.empty()) {
        XJLog::e_andInfo(tag, "sqlPath can not be nil");
        return false;
    }
    const auto db = XJDataAccess::connection();
    // A damaged file given here is not the account's store.
    if (db)
        db->setAnotherFileAttached(true);
    if (!db || !db->executeUpdate("attach database ? as tempdb", {*path}))
        XJLog::e_andInfo(tag, "attach database as teodb");
    bool result = true;
    beginTransaction();
    for (const auto& table : tables) {
        const std::string name = quotedName(table);
        // Columns are matched by position, so both tables need the same number of columns in the
        // same order. A row whose key already exists in the open store is replaced by the imported
        // one.
        const std::string sql = XJSqlText::format("INSERT OR REPLACE INTO %@ SELECT * FROM %@.%@", {name, "tempdb", name});
        // A table that fails is logged and turns the result false, but the loop goes on and the
        // tables that did copy are committed.
        if (!db || !db->executeStatements(sql)) {
            XJLog::e_andInfo(tag, "fail to " + table);
            result = false;
        }
    }
    commit();
    // Cleared after the commit, so the whole copy runs with the mark set.
    if (db)
        db->setAnotherFileAttached(false);
    return result;
}
