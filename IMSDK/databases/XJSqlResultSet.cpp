#include "IMSDK/databases/XJSqlResultSet.h"

#include <sqlite3.h>

#include "oskit/foundation/TextCase.h"

XJSqlResultSet::XJSqlResultSet(sqlite3_stmt* statement) : statement_(statement)
{
    const int count = sqlite3_column_count(statement_);
    for (int index = 0; index < count; ++index) {
        const char* name = sqlite3_column_name(statement_, index);
        if (name)
            columns_[oskit::TextCase::asciiLowercase(name)] = index;
    }
}

XJSqlResultSet::~XJSqlResultSet()
{
    if (statement_)
        sqlite3_finalize(statement_);
}

XJSqlResultSet::XJSqlResultSet(XJSqlResultSet&& other) noexcept
    : statement_(other.statement_), failed_(other.failed_), columns_(std::move(other.columns_))
{
    other.statement_ = nullptr;
}

bool XJSqlResultSet::next()
{
    if (!statement_)
        return false;
    const int result = sqlite3_step(statement_);
    failed_ = result != SQLITE_ROW && result != SQLITE_DONE;
    return result == SQLITE_ROW;
}

int XJSqlResultSet::indexOf(std::string_view name) const
{
    const auto found = columns_.find(oskit::TextCase::asciiLowercase(name));
    return found == columns_.end() ? -1 : found->second;
}

bool XJSqlResultSet::hasColumn(std::string_view name) const
{
    return indexOf(name) >= 0;
}

std::optional<std::string> XJSqlResultSet::stringForColumn(std::string_view name) const
{
    const int index = indexOf(name);
    if (index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL)
        return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    if (!text)
        return std::nullopt;
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
}

int32_t XJSqlResultSet::intForColumn(std::string_view name) const
{
    const int index = indexOf(name);
    return index < 0 ? 0 : sqlite3_column_int(statement_, index);
}

int64_t XJSqlResultSet::longLongIntForColumn(std::string_view name) const
{
    const int index = indexOf(name);
    return index < 0 ? 0 : sqlite3_column_int64(statement_, index);
}

bool XJSqlResultSet::boolForColumn(std::string_view name) const
{
    return intForColumn(name) != 0;
}
