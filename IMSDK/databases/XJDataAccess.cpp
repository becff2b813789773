/*
 * Runs SQL on whatever connection XJDB holds at the moment of the call; none is kept here, so the
 * first statement after setPath already goes to the newly opened file. A missing connection and a
 * failed statement look the same to callers: query gives nullopt, which texts and count turn into
 * an empty list and 0, and update gives false.
 */
#include "IMSDK/databases/XJDataAccess.h"

#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJSqlText.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/NumberText.h"

std::shared_ptr<XJSqlConnection> XJDataAccess::connection()
{
    return XJDB::getInstance().getDb();
}

std::optional<XJSqlResultSet> XJDataAccess::query(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    const auto db = connection();
    if (!db)
        return std::nullopt;
    return db->executeQuery(sql, args);
}

bool XJDataAccess::update(const char* tag, const std::string& sql, const std::vector<XJSqlArg>& args)
{
    const auto db = connection();
    if (db && db->executeUpdate(sql, args))
        return true;
    XJLog::w_andInfo(tag, "faild to execute sql");
    return false;
}

std::vector<std::string> XJDataAccess::texts(const std::string& sql, const std::vector<XJSqlArg>& args,
                                             const std::string& column)
{
    std::vector<std::string> values;
    if (auto rows = query(sql, args))
        while (rows->next())
            if (auto value = rows->stringForColumn(column))
                values.push_back(*value);
    return values;
}

int64_t XJDataAccess::count(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    auto rows = query(sql, args);
    if (!rows || !rows->next())
        return 0;
    // The value is looked up by name, so the statement must alias its result column as count.
    return oskit::NumberText::longLongValue(rows->stringForColumn("count").value_or(""));
}

void XJDataAccess::deleteWhereIn(const char* tag, const std::string& table, const std::string& column,
                                 const std::vector<std::string>& ids)
{
    // Each chunk is a statement of its own and a failed one does not stop the rest, so a caller
    // needing all or nothing must hold a transaction around this call.
    for (const auto& chunk : XJSqlText::distinctChunks(ids)) {
        const std::vector<XJSqlArg> args(chunk.begin(), chunk.end());
        update(tag, XJSqlText::format("delete from %@  where %@ in (", {table, column}) +
                        XJSqlText::placeholders(chunk.size()) + ")",
               args);
    }
}
