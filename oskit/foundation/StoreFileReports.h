#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace oskit {

// What the process found wrong with the database files it keeps its data in, for whoever tells
// the user: a store damaged while in use, a damaged one kept aside with a new one made in its
// place, one that could not be opened or made. Each report is written to the console log as it
// is made. Damage found while a file is opened is superseded by the report of what became of the
// file; a report the same as the file's last is not made again.
class StoreFileReports {
public:
    enum class Kind { damaged, keptAside, unusable };

    struct Report {
        std::uint64_t number = 0;  // in the order made, from 1
        Kind kind = Kind::damaged;
        std::filesystem::path file;
        std::string reason;
        std::filesystem::path keptAs;  // where it now stands, for a file kept aside
    };

    static void damaged(const std::filesystem::path& file, const std::string& reason);
    static void keptAside(const std::filesystem::path& file, const std::string& reason,
                          const std::filesystem::path& keptAs);
    static void unusable(const std::filesystem::path& file, const std::string& reason);

    // The reports standing that were made after the given number, oldest first.
    static std::vector<Report> since(std::uint64_t number);
    // The report in words, naming the file.
    static std::string describe(const Report& report);
};

}  // namespace oskit
