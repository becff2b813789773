#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Each channel start opens a log of its own: without a limit the folder fills up over the months.
// Like the platform's log, which cycles through ten files, a folder keeps its newest few logs.
class CTbLogRetention {
public:
    static constexpr std::size_t kKeptFiles = 10;

    // Removes the least recently written regular files of the folder whose names begin with
    // namePrefix and end with nameSuffix until kept are left; the current file always stays.
    static void KeepNewest(const std::filesystem::path& folder, const std::string& namePrefix,
                           const std::string& nameSuffix, const std::filesystem::path& current,
                           std::size_t kept = kKeptFiles);
};
