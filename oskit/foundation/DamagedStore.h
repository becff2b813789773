#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace oskit {

// A database file found damaged: kept aside, never deleted, a new one made in its place, and what
// became of it reported for the user to hear of.
class DamagedStore {
public:
    // Whether an SQLite result says the file is damaged (not a database, malformed, in any of
    // their extended forms) rather than the statement wrong.
    static bool isDamage(int sqliteResult);

    // Keeps the file aside with its companions (`DamagedFile::keepAside`) and makes a new one in
    // its place with `makeNew`, which answers why it could not, or nothing when it could; reports
    // the outcome (`StoreFileReports`). Whether a new store stands.
    static bool replace(const std::filesystem::path& file, const std::string& reason,
                        const std::vector<std::string>& companionSuffixes,
                        const std::function<std::optional<std::string>()>& makeNew);
};

}  // namespace oskit
