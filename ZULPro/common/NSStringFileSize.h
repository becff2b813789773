#pragma once
// A byte count as people read it: "512B", "1.50KB", "2.00M", "1.25G".

#include <cstdint>
#include <optional>
#include <string>

class NSStringFileSize {
public:
    // Absent from 2^40 bytes on: no unit above gigabytes is shown.
    static std::optional<std::string> getFileSize(std::uint64_t bytes);
    // The same, empty where it gives none.
    static std::string sizeText(std::uint64_t bytes) { return getFileSize(bytes).value_or(""); }
};
