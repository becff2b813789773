#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The file the loopback demo sends: a few hundred KiB, enough for the transfer to show its
// progress, different at each launch so that the receiver really fetches it again.
struct DemoFile {
    static constexpr std::uintmax_t SIZE = 320 * 1024;

    std::string path;
    std::string md5;  // lower-case hex

    // Writes it into the folder (made when missing); none when it cannot be written.
    static std::optional<DemoFile> write(const std::filesystem::path& folder, int64_t launch);
};
