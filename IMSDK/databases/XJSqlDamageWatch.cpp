/*
 * Keeps the first damage message for a file and passes it on once; later damage, other errors and
 * damage met with another file attached are ignored.
 */
#include "IMSDK/databases/XJSqlDamageWatch.h"

#include <utility>

#include "oskit/foundation/DamagedStore.h"
#include "oskit/foundation/StoreFileReports.h"

XJSqlDamageWatch::XJSqlDamageWatch(std::string path) : path_(std::move(path)) {}

void XJSqlDamageWatch::note(int sqliteResult, const std::string& message)
{
    if (!oskit::DamagedStore::isDamage(sqliteResult) || damage_ || anotherFileAttached_)
        return;
    // Set before the listener runs, so a nested note() returns early.
    damage_ = message;
    oskit::StoreFileReports::damaged(path_, message);
    if (listener_)
        listener_(message);
}
