#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/databases/XJSqlConnection.h"

// What every store operation does with the account's connection, fetched anew on each call:
// reads give nothing when the statement fails, writes log the failure under the operation's tag.
class XJDataAccess {
public:
    static std::shared_ptr<XJSqlConnection> connection();

    // Absent when there is no connection or the statement fails.
    // Every row of the query through the mapper; an empty list when the statement fails.
    template <class Record, class Mapper>
    static std::vector<std::shared_ptr<Record>> readList(const std::string& sql, const std::vector<XJSqlArg>& args,
                                                         Mapper map)
    {
        std::vector<std::shared_ptr<Record>> records;
        if (auto rows = query(sql, args))
            while (rows->next())
                records.push_back(map(*rows));
        return records;
    }

    static std::optional<XJSqlResultSet> query(const std::string& sql, const std::vector<XJSqlArg>& args = {});
    // False, with "faild to execute sql" logged under the tag, when the statement fails.
    static bool update(const char* tag, const std::string& sql, const std::vector<XJSqlArg>& args = {});
    // The texts a column holds, row by row, passing over rows where it is null; empty when the
    // statement fails.
    static std::vector<std::string> texts(const std::string& sql, const std::vector<XJSqlArg>& args,
                                          const std::string& column);
    // The column "count" of the first row read as text and turned into a number; 0 without a row.
    static int64_t count(const std::string& sql, const std::vector<XJSqlArg>& args = {});
    // "delete from <table>  where <column> in (?,…)" over the distinct ids, as many statements as
    // the list needs; each failure is logged under the tag.
    static void deleteWhereIn(const char* tag, const std::string& table, const std::string& column,
                              const std::vector<std::string>& ids);
};
