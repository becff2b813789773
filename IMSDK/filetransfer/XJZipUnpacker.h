#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Unpacks a zip archive that came from the file server into a folder of its own. Entry names are
// the sender's: an archive with any entry that would land outside the folder (an absolute name, a
// ".." step), or with a file packed in a way the reader cannot unpack, is refused as a whole,
// before anything is written; an entry that cannot be read whole fails the unpacking. The folder
// must not exist yet, so nothing of the user's is ever written over, and the bytes unpacked are
// bounded, so that a small archive cannot fill the disk. A failed unpacking removes the folder
// again.
class XJZipUnpacker {
public:
    static std::string TAG() { return "XJZipUnpacker"; }

    // Deflate reaches some 1000:1 on runs of zeros; text, logs and tables stay well under 100:1.
    static constexpr uint64_t MAX_RATIO = 100;
    // A small archive of text may still unpack to this much.
    static constexpr uint64_t MIN_BOUND = 1024 * 1024;
    // Entries an archive may hold: a folder of a whole project stays well under it, while a small
    // archive of countless empty files would otherwise make that many files.
    static constexpr std::size_t MAX_ENTRIES = 100000;
    // Unpacking leaves at least this much room on the disk for everything else (the store above all).
    static constexpr uint64_t DISK_RESERVE = 256 * 1024 * 1024;

    // The most an archive of that size may unpack to on a disk with that much room: the ratio's
    // bound (at least MIN_BOUND), and never more than the room less the reserve.
    static uint64_t boundFor(uint64_t archiveBytes, uint64_t diskRoom);

    // True when every entry was written under the folder, within boundFor the archive's size
    // and the room on the folder's disk.
    static bool unpack(const std::string& archivePath, const std::string& folder);
    // The same within an explicit bound of bytes written.
    static bool unpack(const std::string& archivePath, const std::string& folder, uint64_t maxBytes);

    // The entry name as path steps inside the folder; none when it would leave it.
    static std::optional<std::vector<std::string>> stepsOf(std::string_view entryName);
};
