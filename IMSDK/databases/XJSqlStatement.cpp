/*
 * Carries one SQLite statement from preparation to finalization, with bind rewinding it and
 * setting its arguments before each run. Stepping is left to whoever takes the handle. Column
 * lookups read a name map that the first lookup fills and a later one refills once SQLite has
 * prepared the statement again. That map changes inside const methods, so two threads must not
 * look up columns of one statement at the same time.
 */
#include "IMSDK/databases/XJSqlStatement.h"

#include <sqlite3.h>

#include "oskit/foundation/TextCase.h"

namespace {

// As the column names are compared: ASCII letters only.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool bindOne(sqlite3_stmt* statement, int position, const XJSqlArg& arg, XJSqlStatement::Texts texts)
{
    // A value that is neither an integer nor a text is bound as NULL.
    const auto& value = arg.value();
    if (const auto* number = std::get_if<int64_t>(&value))
        return sqlite3_bind_int64(statement, position, *number) == SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&value))
        return sqlite3_bind_text(statement, position, text->data(), static_cast<int>(text->size()),
                                 texts == XJSqlStatement::Texts::borrowed ? SQLITE_STATIC : SQLITE_TRANSIENT) ==
               SQLITE_OK;
    return sqlite3_bind_null(statement, position) == SQLITE_OK;
}

} // namespace

std::unique_ptr<XJSqlStatement> XJSqlStatement::prepare(sqlite3* handle, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    // Text holding just blanks or a comment gives SQLITE_OK with a null statement, so the pointer
    // is tested too.
    if (sqlite3_prepare_v2(handle, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK ||
        !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<XJSqlStatement>(new XJSqlStatement(statement));
}

XJSqlStatement::XJSqlStatement(sqlite3_stmt* statement) : statement_(statement) {}

XJSqlStatement::~XJSqlStatement()
{
    sqlite3_finalize(statement_);
}

bool XJSqlStatement::bind(const std::vector<XJSqlArg>& args, Texts texts)
{
    // Every position is bound anew, so the previous run's bindings need no clearing.
    sqlite3_reset(statement_);
    // Rewinding keeps old bindings, so a list that is too short would otherwise run with values
    // left from the run before.
    if (sqlite3_bind_parameter_count(statement_) != static_cast<int>(args.size()))
        return false;
    // SQLite numbers parameters from 1, the vector from 0.
    for (size_t index = 0; index < args.size(); ++index)
        if (!bindOne(statement_, static_cast<int>(index) + 1, args[index], texts))
            return false;
    return true;
}

void XJSqlStatement::reset()
{
    // The result repeats the last run's error, which its caller has already seen.
    sqlite3_reset(statement_);
    // Rewinding alone would leave SQLite pointing at borrowed texts that their owner may now free.
    sqlite3_clear_bindings(statement_);
}

int XJSqlStatement::columnIndex(std::string_view name) const
{
    // The final 0 reads the counter without setting it back. It starts at 0 and
    // columnsPreparation_ at -1, so the first lookup reads the names.
    const int preparation = sqlite3_stmt_status(statement_, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (preparation != columnsPreparation_) {
        readColumnNames();
        columnsPreparation_ = preparation;
    }
    const auto found = columns_.find(name);
    return found == columns_.end() ? -1 : found->second;
}

void XJSqlStatement::readColumnNames() const
{
    columns_.clear();
    const int count = sqlite3_column_count(statement_);
    for (int index = 0; index < count; ++index) {
        const char* name = sqlite3_column_name(statement_, index);
        // A name given twice is found at its last position.
        if (name)
            columns_.insert_or_assign(name, index);
    }
}

// Must fold letters just as NameEqual does: "ID" and "id" compare equal and so need the same hash,
// or a lookup would miss.
size_t XJSqlStatement::NameHash::operator()(std::string_view name) const
{
    // FNV-1a over the lower-cased letters.
    size_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(asciiLower(c))) * 1099511628211ull;
    return hash;
}

bool XJSqlStatement::NameEqual::operator()(std::string_view left, std::string_view right) const
{
    return oskit::TextCase::equalsIgnoringAsciiCase(left, right);
}
