/*
 * Runs SQL on one SQLite file, taking prepared statements from a cache. Queries and updates both
 * go through prepare(), which binds the arguments; a query hands its statement on to a result set,
 * while an update steps it to the end at once. Engine failures met in opening, preparing, updating
 * or running a batch end in noteFailure(). Until open() succeeds, statements just report failure.
 */
#include "IMSDK/databases/XJSqlConnection.h"

#include <sqlite3.h>

#include <utility>

#include "IMSDK/databases/XJStoreWriteFailures.h"

// The watch is built from path_, which must stay declared before damage_. It is shared because
// result sets may outlive the connection.
XJSqlConnection::XJSqlConnection(std::string path)
    : path_(std::move(path)), damage_(std::make_shared<XJSqlDamageWatch>(path_))
{
}

XJSqlConnection::~XJSqlConnection()
{
    close();
}

bool XJSqlConnection::open()
{
    if (handle_)
        return true;
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (const int result = sqlite3_open_v2(path_.c_str(), &handle, flags, nullptr); result != SQLITE_OK) {
        noteFailure(result, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(result));
        // SQLite can give a handle even when the open fails, and it must be closed. The message is
        // copied first, as it belongs to that handle.
        sqlite3_close_v2(handle);
        return false;
    }
    handle_ = handle;
    return true;
}

bool XJSqlConnection::close()
{
    // Cached statements go first: sqlite3_close refuses while any statement is unfinalized.
    statements_.clear();
    sqlite3* handle = std::exchange(handle_, nullptr);
    if (!handle || sqlite3_close(handle) == SQLITE_OK)
        return true;
    // Result sets still held finalize their statements later; the engine closes the file then.
    sqlite3_close_v2(handle);
    return false;
}

std::shared_ptr<XJSqlStatement> XJSqlConnection::prepare(const std::string& sql, const std::vector<XJSqlArg>& args,
                                                         XJSqlStatement::Texts texts)
{
    if (!handle_)
        return nullptr;
    auto statement = statements_.acquire(handle_, sql);
    // A file that is not a database, or whose schema is malformed, fails here first.
    if (!statement)
        noteFailure(sqlite3_extended_errcode(handle_), sqlite3_errmsg(handle_));
    if (!statement || !statement->bind(args, texts)) {
        if (statement)
            statement->reset();
        return nullptr;
    }
    return statement;
}

std::optional<XJSqlResultSet> XJSqlConnection::executeQuery(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    // The rows are read after the arguments are gone.
    auto statement = prepare(sql, args, XJSqlStatement::Texts::copied);
    if (!statement)
        return std::nullopt;
    return XJSqlResultSet(std::move(statement), damage_);
}

bool XJSqlConnection::executeUpdate(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    // Run and reset before returning, while the arguments stand.
    const auto statement = prepare(sql, args, XJSqlStatement::Texts::borrowed);
    if (!statement)
        return false;
    int result = sqlite3_step(statement->handle());
    while (result == SQLITE_ROW)
        result = sqlite3_step(statement->handle());
    if (result != SQLITE_DONE)
        noteFailure(result, sqlite3_errmsg(handle_));
    // The bound texts are the caller's, and SQLite refuses new bindings on a statement still in
    // mid-run.
    statement->reset();
    return result == SQLITE_DONE;
}

bool XJSqlConnection::executeStatements(const std::string& sql)
{
    if (!handle_)
        return false;
    const int result = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        noteFailure(result, sqlite3_errmsg(handle_));
    return result == SQLITE_OK;
}

// Takes the write lock now rather than at the first write. It fails inside an open transaction,
// since SQLite does not nest them.
bool XJSqlConnection::beginExclusiveTransaction()
{
    return executeUpdate("begin exclusive transaction");
}

bool XJSqlConnection::commit()
{
    return executeUpdate("commit transaction");
}

bool XJSqlConnection::rollback()
{
    return executeUpdate("rollback transaction");
}

std::string XJSqlConnection::lastErrorMessage() const
{
    return handle_ ? sqlite3_errmsg(handle_) : "not open";
}

// Unlike lastErrorMessage(), this survives later successes: after a failed insert and a good
// update it still gives the insert's message.
std::string XJSqlConnection::lastFailureMessage() const
{
    return lastFailure_.empty() ? lastErrorMessage() : lastFailure_;
}

void XJSqlConnection::noteFailure(int result, const std::string& message)
{
    lastFailure_ = message;
    damage_->note(result, message);
    XJStoreWriteFailures::note(result, message);
}
