#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IMSDK/databases/XJSqlDamageWatch.h"
#include "IMSDK/databases/XJSqlStatement.h"

// The rows of one query, read column by column by name (letter case ignored). The statement is
// rewound when the set ends and held until then, so a set may outlive the connection's switch to
// another file.
class XJSqlResultSet {
public:
    // A run that fails because the file is damaged is noted with the watch, when one is given.
    explicit XJSqlResultSet(std::shared_ptr<XJSqlStatement> statement,
                            std::shared_ptr<XJSqlDamageWatch> damage = nullptr);
    ~XJSqlResultSet();
    XJSqlResultSet(XJSqlResultSet&& other) noexcept;
    XJSqlResultSet& operator=(XJSqlResultSet&&) = delete;
    XJSqlResultSet(const XJSqlResultSet&) = delete;
    XJSqlResultSet& operator=(const XJSqlResultSet&) = delete;

    // Moves to the next row; false at the end or when the statement fails while running.
    bool next();
    // Whether the last move failed rather than reached the end.
    bool failed() const { return failed_; }

    bool hasColumn(std::string_view name) const;
    // Absent for NULL and for a column the query does not give.
    std::optional<std::string> stringForColumn(std::string_view name) const;
    // Numbers as the engine converts them: text gives the integer it starts with, else 0.
    int32_t intForColumn(std::string_view name) const;
    int64_t longLongIntForColumn(std::string_view name) const;
    bool boolForColumn(std::string_view name) const;

private:
    int indexOf(std::string_view name) const;

    // The columns asked for so far, with their positions. A reader asks for the same names in the
    // same order on every row: looking at the entry after the last one found nearly always finds
    // the next, without hashing the name. Emptied when the engine prepares the statement again.
    struct AskedColumn {
        std::string name;
        int index;
    };

    std::shared_ptr<XJSqlStatement> statement_;
    std::shared_ptr<XJSqlDamageWatch> damage_;
    bool failed_ = false;
    mutable std::vector<AskedColumn> asked_;
    mutable std::size_t nextAsked_ = 0;
    int preparation_ = 0;
};
