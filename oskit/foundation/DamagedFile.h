#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace oskit {

// A file that cannot be read as what it should be is never deleted: it is kept beside its place,
// under another name, for whoever wants to rescue what it holds, and its place is free for a new
// one.
class DamagedFile {
public:
    // Renames the file to "NAME.damaged-YYYYMMDD-HHMMSS" (local time, from the clock; "-2", "-3"
    // and on are added where the name is taken), and each companion that exists (the file's path
    // followed by one of the suffixes) to the new path followed by the same suffix, so that the
    // set stays one. The companions go first: a file never loses its journal while it stands.
    // The new path, or none when something could not be moved (what was moved then goes back).
    // A note that the file was found damaged goes with the file's move.
    static std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file,
                                                          const std::vector<std::string>& companionSuffixes = {});

    // Copies the file to a free "NAME.damaged-YYYYMMDD-HHMMSS" beside it and leaves the file in
    // place, for a file that a later write replaces whole. The copy's path; none when it could not
    // be made.
    static std::optional<std::filesystem::path> keepCopy(const std::filesystem::path& file);

    // Notes beside the file ("NAME-damaged", holding the reason) that it was found damaged while
    // in use, so that its next opening, in this process or another, keeps it aside.
    static bool noteFoundDamaged(const std::filesystem::path& file, const std::string& reason);
    // The reason noted when the file was found damaged in use; none when it was not, or when the
    // file is gone since (the note then goes too).
    static std::optional<std::string> foundDamaged(const std::filesystem::path& file);

    // "NAME.damaged-YYYYMMDD-HHMMSS" for the wall time in microseconds.
    static std::string asideName(const std::string& name, long long wallMicros);
};

}  // namespace oskit
