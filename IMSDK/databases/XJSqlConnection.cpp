#include "IMSDK/databases/XJSqlConnection.h"

#include <sqlite3.h>

namespace {

bool bind(sqlite3_stmt* statement, int position, const XJSqlArg& arg)
{
    const auto& value = arg.value();
    if (const auto* number = std::get_if<int64_t>(&value))
        return sqlite3_bind_int64(statement, position, *number) == SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&value))
        return sqlite3_bind_text(statement, position, text->data(), static_cast<int>(text->size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    return sqlite3_bind_null(statement, position) == SQLITE_OK;
}

} // namespace

XJSqlConnection::XJSqlConnection(std::string path) : path_(std::move(path)) {}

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
    if (sqlite3_open_v2(path_.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        return false;
    }
    handle_ = handle;
    return true;
}

void XJSqlConnection::close()
{
    // Result sets still held finalize their statements later; the engine closes the file then.
    if (handle_)
        sqlite3_close_v2(handle_);
    handle_ = nullptr;
}

sqlite3_stmt* XJSqlConnection::prepare(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    if (!handle_)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK ||
        !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    bool bound = sqlite3_bind_parameter_count(statement) == static_cast<int>(args.size());
    for (size_t index = 0; bound && index < args.size(); ++index)
        bound = bind(statement, static_cast<int>(index) + 1, args[index]);
    if (!bound) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

std::optional<XJSqlResultSet> XJSqlConnection::executeQuery(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    sqlite3_stmt* statement = prepare(sql, args);
    if (!statement)
        return std::nullopt;
    return XJSqlResultSet(statement);
}

bool XJSqlConnection::executeUpdate(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    sqlite3_stmt* statement = prepare(sql, args);
    if (!statement)
        return false;
    int result = sqlite3_step(statement);
    while (result == SQLITE_ROW)
        result = sqlite3_step(statement);
    sqlite3_finalize(statement);
    return result == SQLITE_DONE;
}

bool XJSqlConnection::executeStatements(const std::string& sql)
{
    if (!handle_)
        return false;
    return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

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
