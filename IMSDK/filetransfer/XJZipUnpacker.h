#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Unpacks a zip archive that came from the file server into a folder. Entry names are the
// sender's: an archive with any entry that would land outside the folder (an absolute name, a
// ".." step) is refused as a whole, before anything is written.
class XJZipUnpacker {
public:
    static std::string TAG() { return "XJZipUnpacker"; }

    // True when every entry was written under the folder.
    static bool unpack(const std::string& archivePath, const std::string& folder);

    // The entry name as path steps inside the folder; none when it would leave it.
    static std::optional<std::vector<std::string>> stepsOf(std::string_view entryName);
};
