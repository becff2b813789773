#include "IMSDK/databases/XJSqlResultSet.h"

#include <sqlite3.h>

XJSqlResultSet::XJSqlResultSet(std::shared_ptr<XJSqlStatement> statement) : statement_(std::move(statement)) {}

XJSqlResultSet::~XJSqlResultSet()
{
    if (statement_)
        statement_->reset();
}

XJSqlResultSet::XJSqlResultSet(XJSqlResultSet&& other) noexcept
    : statement_(std::move(other.statement_)), failed_(other.failed_)
{
}

bool XJSqlResultSet::next()
{
    if (!statement_)
        return false;
    const int result = sqlite3_step(statement_->handle());
    failed_ = result != SQLITE_ROW && result != SQLITE_DONE;
    return result == SQLITE_ROW;
}

int XJSqlResultSet::indexOf(std::string_view name) const
{
    return statement_ ? statement_->columnIndex(name) : -1;
}

bool XJSqlResultSet::hasColumn(std::string_view name) const
{
    return indexOf(name) >= 0;
}

std::optional<std::string> XJSqlResultSet::stringForColumn(std::string_view name) const
{
    const int index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    // No text for NULL.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_->handle(), index));
    if (!text)
        return std::nullopt;
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_->handle(), index)));
}

int32_t XJSqlResultSet::intForColumn(std::string_view name) const
{
    const int index = indexOf(name);
    return index < 0 ? 0 : sqlite3_column_int(statement_->handle(), index);
}

int64_t XJSqlResultSet::longLongIntForColumn(std::string_view name) const
{
    const int index = indexOf(name);
    return index < 0 ? 0 : sqlite3_column_int64(statement_->handle(), index);
}

bool XJSqlResultSet::boolForColumn(std::string_view name) const
{
    return intForColumn(name) != 0;
}
