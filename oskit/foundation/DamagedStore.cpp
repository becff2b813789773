/*
 * Tells damage from other SQLite errors and swaps a damaged store for a new one: the old set moves
 * aside, makeNew() fills the freed place, and success and failure are both reported.
 */
#include "oskit/foundation/DamagedStore.h"

#include <sqlite3.h>

#include "oskit/foundation/DamagedFile.h"
#include "oskit/foundation/StoreFileReports.h"

namespace oskit {

bool DamagedStore::isDamage(int sqliteResult)
{
    // Extended result codes carry the primary one in their low byte: SQLITE_CORRUPT_VTAB, 267,
    // becomes 11, SQLITE_CORRUPT.
    const int primary = sqliteResult & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool DamagedStore::replace(const std::filesystem::path& file, const std::string& reason,
                           const std::vector<std::string>& companionSuffixes,
                           const std::function<std::optional<std::string>()>& makeNew)
{
    const auto keptAs = DamagedFile::keepAside(file, companionSuffixes);
    if (!keptAs) {
        StoreFileReports::unusable(file, "damaged (" + reason + ") and it cannot be moved aside");
        return false;
    }
    // A value here is the error text; the damaged store then stays under its new name.
    if (const auto failure = makeNew()) {
        StoreFileReports::unusable(file, "damaged (" + reason + "), kept aside as " + keptAs->filename().string() +
                                             ", and no new one can be made: " + *failure);
        return false;
    }
    StoreFileReports::keptAside(file, reason, *keptAs);
    return true;
}

}  // namespace oskit
