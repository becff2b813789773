#include "IMSDK/databases/XJSqlDamageWatch.h"

#include <sqlite3.h>

#include <utility>

#include "oskit/foundation/StoreFileReports.h"

XJSqlDamageWatch::XJSqlDamageWatch(std::string path) : path_(std::move(path)) {}

bool XJSqlDamageWatch::isDamage(int sqliteResult)
{
    const int primary = sqliteResult & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void XJSqlDamageWatch::note(int sqliteResult, const std::string& message)
{
    if (!isDamage(sqliteResult) || damage_ || anotherFileAttached_)
        return;
    damage_ = message;
    oskit::StoreFileReports::damaged(path_, message);
    if (listener_)
        listener_(message);
}
