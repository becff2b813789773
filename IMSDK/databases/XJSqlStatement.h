#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "IMSDK/databases/XJSqlArg.h"

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalized with the object, and the positions of its result columns by
// name. A connection keeps the statements it runs so that running one again only rebinds it.
class XJSqlStatement {
public:
    // None when the text cannot be prepared.
    static std::unique_ptr<XJSqlStatement> prepare(sqlite3* handle, const std::string& sql);

    ~XJSqlStatement();
    XJSqlStatement(const XJSqlStatement&) = delete;
    XJSqlStatement& operator=(const XJSqlStatement&) = delete;

    sqlite3_stmt* handle() const { return statement_; }

    // Whether bound texts are copied, or read where they stand: then the arguments must outlive
    // the run, which reset ends.
    enum class Texts { copied, borrowed };

    // Rewinds the statement and binds the arguments in order; false when their number differs
    // from the statement's or one cannot be bound.
    bool bind(const std::vector<XJSqlArg>& args, Texts texts);
    // Ends a run: rewinds and lets go of what the run holds (read locks, bound texts).
    void reset();

    // The column's position, letter case ignored; -1 for a column the statement does not give.
    int columnIndex(std::string_view name) const;

private:
    explicit XJSqlStatement(sqlite3_stmt* statement);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view left, std::string_view right) const;
    };

    void readColumnNames() const;

    sqlite3_stmt* statement_;
    // Read once per preparation: the engine prepares a statement again by itself when the schema
    // changes, and its columns may change with it.
    mutable std::unordered_map<std::string, int, NameHash, NameEqual> columns_;
    mutable int columnsPreparation_ = -1;
};
