/*
 * Maps one record object to one table row. A subclass supplies its class name, columns and row
 * conversion; the methods here build the SQL from those and run it on the shared database, which
 * must be open. The writing methods first make sure the table exists, then take the values from
 * toRow. The outcome comes from the connection's own counters, so these are read directly after
 * the statement they belong to.
 */
#include "oskit/board/ActiveRecord.h"

#include <cstdlib>

namespace oskit::board {

namespace {
// Only NULL and integer 0 count as unset; a text or real key is taken as given, even an empty text
// or 0.0.
bool unsetKey(const ActiveRecordValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return true;
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i == 0;
  return false;
}
}  // namespace

// The first column flagged as key wins; later flagged ones are ignored.
std::optional<ActiveRecordColumn> ActiveRecord::primaryKey() const {
  for (const auto& c : columns())
    if (c.primaryKey) return c;
  return std::nullopt;
}

bool ActiveRecord::ensureTable() const {
  return ActiveRecordDatabase::shared().ensureTable(recordClassName(), columns());
}

bool ActiveRecord::insert() {
  auto& db = ActiveRecordDatabase::shared();
  if (!ensureTable()) return false;
  ActiveRecordRow row = toRow();
  auto key = primaryKey();
  std::string names, marks;
  std::vector<ActiveRecordValue> values;
  for (const auto& c : columns()) {
    // operator[] adds a NULL entry for a declared column that toRow left out, so such a column is
    // stored as NULL.
    const ActiveRecordValue& v = row[c.name];
    // Leaving the unset key out of the statement lets SQLite number the row; binding 0 would store
    // 0.
    if (key && c.name == key->name && key->autoIncrement && unsetKey(v)) continue;
    names += (names.empty() ? "" : ", ") + ActiveRecordDatabase::quotedName(c.name);
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(v);
  }
  std::string sql = "INSERT INTO " + ActiveRecordDatabase::quotedName(ActiveRecordDatabase::tableName(recordClassName())) + " (" + names +
                    ") VALUES (" + marks + ")";
  // Tests whether the optional holds a result; an INSERT answers an empty row list, which still
  // counts as success.
  if (!db.execute(sql, values)) return false;
  if (key && key->autoIncrement && unsetKey(row[key->name])) {
    row[key->name] = db.lastInsertRowId();
    // The whole row goes back through fromRow, not just the key, so fromRow must accept what toRow
    // produced.
    fromRow(row);
  }
  return true;
}

// Updates an existing row and never inserts: when no row has this key, changes() is 0 and the
// result is false. SQLite counts matched rows, so saving unchanged values still succeeds.
bool ActiveRecord::save() {
  auto key = primaryKey();
  if (!key || !ensureTable()) return false;
  ActiveRecordRow row = toRow();
  std::string sets;
  std::vector<ActiveRecordValue> values;
  for (const auto& c : columns()) {
    if (c.name == key->name) continue;
    sets += (sets.empty() ? "" : ", ") + ActiveRecordDatabase::quotedName(c.name) + " = ?";
    values.push_back(row[c.name]);
  }
  // The key is bound last because its placeholder stands in the WHERE clause, after those of the
  // SET list.
  values.push_back(row[key->name]);
  std::string sql = "UPDATE " + ActiveRecordDatabase::quotedName(ActiveRecordDatabase::tableName(recordClassName())) + " SET " + sets +
                    " WHERE " + ActiveRecordDatabase::quotedName(key->name) + " = ?";
  auto& db = ActiveRecordDatabase::shared();
  return db.execute(sql, values) && db.changes() > 0;
}

bool ActiveRecord::remove() {
  auto key = primaryKey();
  if (!key || !ensureTable()) return false;
  std::string sql = "DELETE FROM " + ActiveRecordDatabase::quotedName(ActiveRecordDatabase::tableName(recordClassName())) + " WHERE " +
                    ActiveRecordDatabase::quotedName(key->name) + " = ?";
  auto& db = ActiveRecordDatabase::shared();
  return db.execute(sql, {toRow()[key->name]}) && db.changes() > 0;
}

// Converts leniently: 2.9 gives 2, the text "12abc" gives 12, and a missing column, NULL or
// non-numeric text gives 0.
std::int64_t ActiveRecord::integerOf(const ActiveRecordRow& row, const std::string& column) {
  auto it = row.find(column);
  if (it == row.end()) return 0;
  if (auto* i = std::get_if<std::int64_t>(&it->second)) return *i;
  if (auto* d = std::get_if<double>(&it->second)) return static_cast<std::int64_t>(*d);
  if (auto* s = std::get_if<std::string>(&it->second)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

std::string ActiveRecord::textOf(const ActiveRecordRow& row, const std::string& column) {
  auto it = row.find(column);
  if (it == row.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&it->second)) return std::to_string(*i);
  // std::to_string writes six decimals, so 2.5 becomes "2.500000".
  if (auto* d = std::get_if<double>(&it->second)) return std::to_string(*d);
  return {};
}

}  // namespace oskit::board
