/*
 * Owns the single SQLite connection the records share, and runs their statements. open closes the
 * previous file, opens the new one and reads its schema; a result that means damage leads to
 * replacing the file. ensureTable creates tables through execute, which also serves the records'
 * own statements and passes failures to noteFailure. The known tables and the damage flag belong
 * to the open file, so close resets them together with the connection and path.
 */
#include "oskit/board/ActiveRecordDatabase.h"

#include "oskit/foundation/DamagedFile.h"
#include "oskit/foundation/DamagedStore.h"
#include "oskit/foundation/StoreFileReports.h"

namespace oskit::board {

namespace {
// Writes a value as SQL text for a DEFAULT clause, where ensureTable uses no bound parameter.
// Quotes inside a text are doubled: it's becomes 'it''s'.
std::string literal(const ActiveRecordValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "NULL"; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const {
      std::string out = "'";
      for (char c : v) out += c == '\'' ? std::string("''") : std::string(1, c);
      return out + "'";
    }
  };
  return std::visit(Visitor{}, value);
}

const char* typeName(ActiveRecordType type) {
  switch (type) {
    case ActiveRecordType::integer: return "INTEGER";
    case ActiveRecordType::real: return "REAL";
    default: return "TEXT";
  }
}

void bind(sqlite3_stmt* stmt, int index, const ActiveRecordValue& value) {
  if (auto* i = std::get_if<std::int64_t>(&value)) sqlite3_bind_int64(stmt, index, *i);
  else if (auto* d = std::get_if<double>(&value)) sqlite3_bind_double(stmt, index, *d);
  else if (auto* s = std::get_if<std::string>(&value))
    sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  else sqlite3_bind_null(stmt, index);
}

// Follows the type of the stored value, not the declared column type, so a column may give
// different alternatives in different rows. Blobs take the text path.
ActiveRecordValue columnValue(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_NULL: return std::monostate{};
    default: {
      // The text is fetched before its byte count, because the fetch may convert the value and so
      // change the length.
      const unsigned char* text = sqlite3_column_text(stmt, column);
      return std::string(text ? reinterpret_cast<const char*>(text) : "",
                         static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    }
  }
}
}  // namespace

// Built on first use and destroyed at program exit, where the destructor closes the file.
ActiveRecordDatabase& ActiveRecordDatabase::shared() {
  static ActiveRecordDatabase database;
  return database;
}

ActiveRecordDatabase::~ActiveRecordDatabase() { close(); }

bool ActiveRecordDatabase::open(const std::string& path) {
  // Reopening the current path keeps the connection, the known tables and any damage note as they
  // are; a noted file is set aside only once it has been closed and is opened again.
  if (db_ && path == path_) return true;
  close();
  // Damage found while the file was in use before.
  if (const auto found = DamagedFile::foundDamaged(path)) return openInPlaceOfDamaged(path, *found);
  const int opened = openAndRead(path);
  if (opened == SQLITE_OK) return true;
  // The message is copied into a string before close, since sqlite3_errmsg points into memory of
  // the connection. Without a connection the text comes from the result code alone.
  const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
  close();
  // Failures other than damage, such as a refused permission, must leave the file where it is, so
  // they are only reported.
  if (!DamagedStore::isDamage(opened)) {
    StoreFileReports::unusable(path, reason);
    return false;
  }
  return openInPlaceOfDamaged(path, reason);
}

// Never deleted: kept beside its place, and a new file made, so that new records are kept.
bool ActiveRecordDatabase::openInPlaceOfDamaged(const std::string& path, const std::string& reason) {
  // The old connection is already closed when this runs, so nothing holds the file while it is
  // replaced. The side files are named too, as they belong to the old content. The callback
  // answers nothing on success and the reason on failure.
  const bool made = DamagedStore::replace(path, reason, {"-journal", "-wal", "-shm"},
                                         [this, &path]() -> std::optional<std::string> {
                                           const int reopened = openAndRead(path);
                                           if (reopened == SQLITE_OK) return std::nullopt;
                                           return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(reopened);
                                         });
  // The callback may have left a connection set even though reopening failed; close releases it.
  if (!made) close();
  return made;
}

// The file opens whatever it holds; reading its schema tells whether it is a database.
int ActiveRecordDatabase::openAndRead(const std::string& path) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Stored before the result is checked: SQLite usually hands back a connection even on failure,
  // and the callers need it to read the message and to close it.
  db_ = db;
  path_ = path;
  if (opened != SQLITE_OK) return opened;
  const int read = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  return read == SQLITE_OK ? SQLITE_OK : sqlite3_extended_errcode(db_);
}

void ActiveRecordDatabase::close() {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  path_.clear();
  knownTables_.clear();
  damageReported_ = false;
}

// Said, and noted beside the file so that its next opening keeps it aside.
void ActiveRecordDatabase::noteFailure(int result) {
  // Reports at most once per opening, so a run of failing statements on one damaged file gives one
  // report.
  if (!DamagedStore::isDamage(result) || damageReported_) return;
  damageReported_ = true;
  const std::string reason = sqlite3_errmsg(db_);
  StoreFileReports::damaged(path_, reason);
  DamagedFile::noteFoundDamaged(path_, reason);
}

bool ActiveRecordDatabase::ensureTable(const std::string& className, const std::vector<ActiveRecordColumn>& columns) {
  if (!db_) return false;
  std::string table = tableName(className);
  // Once a table is known, later calls skip all SQL and ignore the columns argument until the file
  // is closed.
  if (knownTables_.count(table)) return true;
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quotedName(table) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    const auto& c = columns[i];
    sql += (i ? ", " : "") + quotedName(c.name) + " " + typeName(c.type);
    if (c.primaryKey) sql += " PRIMARY KEY";
    // SQLite accepts AUTOINCREMENT only after PRIMARY KEY on an INTEGER column, which fixes the
    // order here: "id" INTEGER PRIMARY KEY AUTOINCREMENT.
    if (c.autoIncrement) sql += " AUTOINCREMENT";
    if (c.unique) sql += " UNIQUE";
    // Defaults are part of the declaration, written by the program: never outside input.
    if (!std::holds_alternative<std::monostate>(c.defaultValue)) sql += " DEFAULT " + literal(c.defaultValue);
  }
  sql += ")";
  if (!execute(sql, {})) return false;
  // A table made by an earlier build may lack a uniqueness its class declares now: an index gives it
  // (it cannot where the table already holds the same value twice, and the table is then used as it is).
  for (const auto& c : columns)
    if (c.unique && !c.primaryKey)
      execute("CREATE UNIQUE INDEX IF NOT EXISTS " + quotedName(table + "_" + c.name + "_unique") + " ON " +
                  quotedName(table) + " (" + quotedName(c.name) + ")",
              {});
  // Reached even when an index could not be made, but not when the CREATE failed, so a failed
  // creation is tried again on the next call.
  knownTables_.insert(table);
  return true;
}

// An empty list means success without rows; std::nullopt means failure. Only the first statement
// in sql is run, as sqlite3_prepare_v2 compiles no further.
std::optional<std::vector<ActiveRecordRow>> ActiveRecordDatabase::execute(const std::string& sql,
                                                                          const std::vector<ActiveRecordValue>& values) {
  if (!db_) return std::nullopt;
  sqlite3_stmt* stmt = nullptr;
  if (const int prepared = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr); prepared != SQLITE_OK) {
    noteFailure(prepared);
    return std::nullopt;
  }
  // SQLite numbers parameters from 1, so values[0] fills the first question mark.
  for (size_t i = 0; i < values.size(); ++i) bind(stmt, static_cast<int>(i + 1), values[i]);
  std::vector<ActiveRecordRow> rows;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    ActiveRecordRow row;
    // Rows are keyed by column name, so of two result columns with the same name the later one
    // remains.
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) row[sqlite3_column_name(stmt, c)] = columnValue(stmt, c);
    rows.push_back(std::move(row));
  }
  // Finalized before the result is judged, so the statement is released on failure too.
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    noteFailure(rc);
    return std::nullopt;
  }
  return rows;
}

std::int64_t ActiveRecordDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
// Keeps the count of the latest INSERT, UPDATE or DELETE; other statements do not reset it, so
// read it right after the one in question.
int ActiveRecordDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

}  // namespace oskit::board
