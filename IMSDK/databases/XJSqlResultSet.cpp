/*
 * Steps a prepared statement and reads the current row's columns by name. Positions are remembered
 * in asked_, whose search starts after the last hit, and are dropped when the engine prepares the
 * statement again. Values may be read only after next() has returned true.
 */
#include "IMSDK/databases/XJSqlResultSet.h"

#include <sqlite3.h>

namespace {

// The final 0 leaves the engine's counter running, so a change in its value marks a new
// preparation.
int preparationOf(const XJSqlStatement* statement)
{
    return statement ? sqlite3_stmt_status(statement->handle(), SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
}

} // namespace

XJSqlResultSet::XJSqlResultSet(std::shared_ptr<XJSqlStatement> statement, std::shared_ptr<XJSqlDamageWatch> damage)
    : statement_(std::move(statement)), damage_(std::move(damage)), preparation_(preparationOf(statement_.get()))
{
}

XJSqlResultSet::~XJSqlResultSet()
{
    if (statement_)
        statement_->reset();
}

// The source is left without a statement, so its destructor does not rewind the one now read here.
XJSqlResultSet::XJSqlResultSet(XJSqlResultSet&& other) noexcept
    : statement_(std::move(other.statement_)), damage_(std::move(other.damage_)), failed_(other.failed_),
      asked_(std::move(other.asked_)),
      nextAsked_(other.nextAsked_), preparation_(other.preparation_)
{
}

bool XJSqlResultSet::next()
{
    if (!statement_)
        return false;
    const int result = sqlite3_step(statement_->handle());
    failed_ = result != SQLITE_ROW && result != SQLITE_DONE;
    // A damaged page is met while reading: the rows end early, as if there were no more.
    if (failed_ && damage_)
        damage_->note(result, sqlite3_errmsg(sqlite3_db_handle(statement_->handle())));
    // A statement prepared again may give other columns.
    if (const int preparation = preparationOf(statement_.get()); preparation != preparation_) {
        preparation_ = preparation;
        asked_.clear();
        nextAsked_ = 0;
    }
    return result == SQLITE_ROW;
}

int XJSqlResultSet::indexOf(std::string_view name) const
{
    if (!statement_)
        return -1;
    // After a row read as A, B, C, nextAsked_ is 3; the next row's A starts at 3 % 3 = 0 and is
    // found at once. An empty list skips the loop, so there is no division by zero.
    for (std::size_t tried = 0; tried < asked_.size(); ++tried) {
        const std::size_t at = (nextAsked_ + tried) % asked_.size();
        if (asked_[at].name == name) {
            nextAsked_ = at + 1;
            return asked_[at].index;
        }
    }
    const int index = statement_->columnIndex(name);
    // A missing column is remembered too, as a negative index.
    asked_.push_back({std::string(name), index});
    nextAsked_ = asked_.size();
    return index;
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
    // The length is asked after the text, once any conversion is done, and keeps zero bytes inside
    // the value.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_->handle(), index)));
}

// Larger values keep just their low 32 bits: 4294967297 reads as 1.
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
