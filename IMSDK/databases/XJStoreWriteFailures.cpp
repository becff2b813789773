/*
 * Keeps one process-wide count of disk failures and the latest message, both behind a single
 * mutex.
 */
#include "IMSDK/databases/XJStoreWriteFailures.h"

#include <sqlite3.h>

#include <mutex>

namespace {

struct Failures {
    std::mutex lock;
    uint64_t count = 0;
    std::string lastMessage;
};

Failures& failures()
{
    // Built on first use, which C++ makes safe even when two threads arrive together.
    static Failures kept;
    return kept;
}

// A constraint or a mistaken statement is the caller's; these are the disk's.
bool isTheDisks(int sqliteResult)
{
    // The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10,
    // SQLITE_IOERR.
    switch (sqliteResult & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

}  // namespace

void XJStoreWriteFailures::note(int sqliteResult, const std::string& message)
{
    if (!isTheDisks(sqliteResult))
        return;
    auto& kept = failures();
    const std::lock_guard held(kept.lock);
    ++kept.count;
    kept.lastMessage = message;
}

uint64_t XJStoreWriteFailures::count()
{
    auto& kept = failures();
    const std::lock_guard held(kept.lock);
    return kept.count;
}

std::string XJStoreWriteFailures::lastMessage()
{
    auto& kept = failures();
    const std::lock_guard held(kept.lock);
    // The copy is made before the lock is released, so a later note cannot change it.
    return kept.lastMessage;
}
