#pragma once
// The shared SQLite database of the framework's record facility: one open file at a time;
// tables are made from the record classes' declarations on first use. Every statement binds
// its values; column and table names come only from declarations.
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "oskit/board/ActiveRecordValue.h"

namespace oskit::board {

class ActiveRecordDatabase {
 public:
  static ActiveRecordDatabase& shared();

  // Opens (or creates) the file, closing the one open before; false when it cannot be opened.
  // A damaged file is kept aside and a new one made in its place; what was found is reported for
  // the user (StoreFileReports). A statement that later finds the file damaged reports it too,
  // and the file's next opening keeps it aside.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

  // "table_<class>"
  static std::string tableName(const std::string& className) { return "table_" + className; }
  // A table or column name of the declarations as an SQL identifier.
  static std::string quotedName(const std::string& name) { return "\"" + name + "\""; }
  bool ensureTable(const std::string& className, const std::vector<ActiveRecordColumn>& columns);

  // Runs one statement with bound values; the rows it answers, or nothing on failure.
  std::optional<std::vector<ActiveRecordRow>> execute(const std::string& sql,
                                                      const std::vector<ActiveRecordValue>& values);
  std::int64_t lastInsertRowId() const;
  int changes() const;

  ~ActiveRecordDatabase();

 private:
  ActiveRecordDatabase() = default;
  // The result of opening the file and reading its schema; the connection stays set either way.
  int openAndRead(const std::string& path);
  bool openInPlaceOfDamaged(const std::string& path, const std::string& reason);
  void noteFailure(int result);

  sqlite3* db_ = nullptr;
  bool damageReported_ = false;
  std::string path_;
  std::set<std::string> knownTables_;
};

}  // namespace oskit::board
