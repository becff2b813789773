#pragma once
// Base of a stored record class: one class, one table "table_<class>" made from its column
// declaration; insert, save (by key), delete, and queries through ActiveRecordQuery.
#include <optional>
#include <string>
#include <vector>

#include "oskit/board/ActiveRecordDatabase.h"

namespace oskit::board {

class ActiveRecord {
 public:
  virtual ~ActiveRecord() = default;

  virtual std::string recordClassName() const = 0;
  virtual std::vector<ActiveRecordColumn> columns() const = 0;
  virtual ActiveRecordRow toRow() const = 0;
  virtual void fromRow(const ActiveRecordRow& row) = 0;

  // A new row; an auto-increment key that is not set yet (0 or nothing) is given by the
  // database and written back. False when the database refuses it (a unique value taken).
  bool insert();
  // Writes every column to the row with this record's key.
  bool save();
  bool remove();

  // The declared key column, if any.
  std::optional<ActiveRecordColumn> primaryKey() const;
  bool ensureTable() const;

  // Value helpers for fromRow.
  static std::int64_t integerOf(const ActiveRecordRow& row, const std::string& column);
  static std::string textOf(const ActiveRecordRow& row, const std::string& column);
};

}  // namespace oskit::board
