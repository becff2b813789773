/*
 * Keeps a process-wide list of findings about store files and logs each one that is not a repeat.
 * The public reporters pass a report numbered 0; under the lock it is compared with the latest one
 * on the same file, then dropped or given its real number. A reader polls since() with the last
 * number it saw, or 0 for everything still held.
 */
#include "oskit/foundation/StoreFileReports.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

#include "oskit/foundation/ConsoleLog.h"

namespace oskit {

namespace {

struct Reports {
    std::mutex lock;
    // Counts reports added, not those still listed, so numbers keep rising after one is erased.
    std::uint64_t made = 0;
    std::vector<StoreFileReports::Report> list;
};

Reports& reports()
{
    static Reports kept;
    return kept;
}

// Keeping a file aside is done once each time; finding it damaged or unusable may come again.
bool repeats(const StoreFileReports::Report& previous, const StoreFileReports::Report& report)
{
    return report.kind != StoreFileReports::Kind::keptAside && previous.kind == report.kind &&
           previous.reason == report.reason;
}

// A file's damage found on the way is told by what became of the file, in the report after it.
// The same finding again (a store opened twice, at start and at sign-in) is told once.
bool add(StoreFileReports::Report report)
{
    auto& kept = reports();
    const std::lock_guard held(kept.lock);
    // Searched from the newest end, so only the latest report on this file is compared.
    const auto previous = std::find_if(kept.list.rbegin(), kept.list.rend(),
                                       [&](const StoreFileReports::Report& made) { return made.file == report.file; });
    if (previous != kept.list.rend()) {
        if (repeats(*previous, report))
            return false;
        // The base of a reverse iterator lies one past its element, hence the extra step: in a, b,
        // c with previous at b, base() alone would name c.
        if (previous->kind == StoreFileReports::Kind::damaged)
            kept.list.erase(std::next(previous).base());
    }
    report.number = ++kept.made;
    kept.list.push_back(report);
    return true;
}

void addAndLog(StoreFileReports::Report report)
{
    // Worded before the report is moved away; the log is written after add() has released the
    // lock.
    const std::string words = StoreFileReports::describe(report);
    if (add(std::move(report)))
        ConsoleLog::write(words);
}

} // namespace

void StoreFileReports::damaged(const std::filesystem::path& file, const std::string& reason)
{
    addAndLog({0, Kind::damaged, file, reason, {}});
}

void StoreFileReports::keptAside(const std::filesystem::path& file, const std::string& reason,
                                 const std::filesystem::path& keptAs)
{
    addAndLog({0, Kind::keptAside, file, reason, keptAs});
}

void StoreFileReports::unusable(const std::filesystem::path& file, const std::string& reason)
{
    addAndLog({0, Kind::unusable, file, reason, {}});
}

std::vector<StoreFileReports::Report> StoreFileReports::since(std::uint64_t number)
{
    auto& kept = reports();
    const std::lock_guard held(kept.lock);
    std::vector<Report> found;
    std::copy_if(kept.list.begin(), kept.list.end(), std::back_inserter(found),
                 [number](const Report& report) { return report.number > number; });
    return found;
}

std::string StoreFileReports::describe(const Report& report)
{
    const std::string file = report.file.string();
    switch (report.kind) {
    case Kind::keptAside:
        return "the store " + file + " was damaged (" + report.reason + "): kept aside as " +
               report.keptAs.filename().string() + ", a new one made in its place";
    case Kind::unusable:
        return "the store " + file + " cannot be opened: " + report.reason;
    case Kind::damaged:
        break;
    }
    return "the store " + file + " is damaged: " + report.reason;
}

}  // namespace oskit
