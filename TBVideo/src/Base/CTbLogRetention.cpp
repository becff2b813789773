#include "TBVideo/src/Base/CTbLogRetention.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

void CTbLogRetention::KeepNewest(const std::filesystem::path& folder, const std::string& namePrefix,
                                 const std::string& nameSuffix, const std::filesystem::path& current,
                                 std::size_t kept)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> logs;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // An entry that cannot be looked at is passed over; the scan goes on.
        std::error_code entryError;
        // A link or folder that merely carries such a name is nobody's log.
        if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        if (!name.starts_with(namePrefix) || !name.ends_with(nameSuffix) || it->path() == current) {
            continue;
        }
        const fs::file_time_type written = it->last_write_time(entryError);
        if (!entryError) {
            logs.emplace_back(written, it->path());
        }
    }
    const std::size_t others = kept > 0 ? kept - 1 : 0;  // room for the current one
    if (logs.size() <= others) {
        return;
    }
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t n = others; n < logs.size(); ++n) {
        fs::remove(logs[n].second, error);
    }
}
