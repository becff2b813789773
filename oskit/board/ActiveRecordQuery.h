/*
 * Builds a SELECT from chained calls and turns the rows into records of type T. The chained
 * methods only store their arguments; fetch checks the column names, builds the SQL, runs it on
 * the shared database and fills each record through fromRow. T must be default-constructible,
 * since fetch makes one instance for its declaration and another per row.
 */
#pragma once
// A simple query of one record class: equality conditions joined by AND, an order and a limit.
// Columns must be declared ones; values are always bound.
#include <algorithm>
#include <string>
#include <vector>

#include "oskit/board/ActiveRecord.h"

namespace oskit::board {

template <class T>
class ActiveRecordQuery {
 public:
  // Separates a query that matched nothing (succeed true, no records) from one that failed.
  struct Result {
    bool succeed = false;
    std::vector<T> records;
  };

  // Conditions add up. A NULL value matches no row, since SQL's "= NULL" is never true.
  ActiveRecordQuery& where(const std::string& column, ActiveRecordValue value) {
    conditions_.push_back({column, std::move(value)});
    return *this;
  }
  // A second call replaces the first; only one column orders the result.
  ActiveRecordQuery& orderBy(const std::string& column, bool descending = false) {
    order_ = column;
    descending_ = descending;
    return *this;
  }
  ActiveRecordQuery& limit(long count) {
    limit_ = count;
    return *this;
  }

  Result fetch() const {
    Result result;
    T prototype;
    auto columns = prototype.columns();
    // Names are joined into the SQL text, so an undeclared one ends fetch before anything of the
    // SELECT is run.
    auto declared = [&](const std::string& name) {
      return std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return c.name == name; });
    };
    if (!prototype.ensureTable()) return result;
    std::string sql = "SELECT * FROM \"" + ActiveRecordDatabase::tableName(prototype.recordClassName()) + "\"";
    std::vector<ActiveRecordValue> values;
    for (size_t i = 0; i < conditions_.size(); ++i) {
      if (!declared(conditions_[i].column)) return result;
      // Conditions on a and b, ordered by a with limit 5, give WHERE "a" = ? AND "b" = ? ORDER BY
      // "a" ASC LIMIT 5.
      sql += (i ? " AND \"" : " WHERE \"") + conditions_[i].column + "\" = ?";
      values.push_back(conditions_[i].value);
    }
    if (!order_.empty()) {
      if (!declared(order_)) return result;
      sql += " ORDER BY \"" + order_ + (descending_ ? "\" DESC" : "\" ASC");
    }
    if (limit_ >= 0) sql += " LIMIT " + std::to_string(limit_);
    auto rows = ActiveRecordDatabase::shared().execute(sql, values);
    if (!rows) return result;
    for (const auto& row : *rows) {
      T record;
      record.fromRow(row);
      result.records.push_back(std::move(record));
    }
    result.succeed = true;
    return result;
  }

 private:
  struct Condition {
    std::string column;
    ActiveRecordValue value;
  };
  std::vector<Condition> conditions_;
  std::string order_;
  bool descending_ = false;
  // Negative means no limit; 0 is a real limit and gives no records.
  long limit_ = -1;
};

}  // namespace oskit::board
