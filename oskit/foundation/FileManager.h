#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oskit {

// Files and folders. Operations report failure by their result and never throw.
class FileManager {
public:
    using Path = std::filesystem::path;

    static bool exists(const Path& path);
    static bool isFolder(const Path& path);
    static std::optional<std::uint64_t> fileSize(const Path& path);
    static std::optional<std::int64_t> modificationMicros(const Path& path);  // since 1970

    static bool createFolder(const Path& path);  // with the folders above it; true when it is there
    static std::optional<std::string> readFile(const Path& path);
    // Writes to a temporary file beside the target and renames it over the target, so a reader
    // sees the old content or the new one, never a part.
    static bool writeAtomically(const Path& path, std::string_view bytes);
    // Writes every byte to the open descriptor, through partial writes and interruptions.
    static bool writeAll(int fd, std::string_view bytes);
    // Fails when something exists at the destination already.
    static bool moveItem(const Path& from, const Path& to);
    static bool removeItem(const Path& path);  // a file, or a folder with everything in it
    static std::vector<std::string> contentsOfFolder(const Path& folder);  // names, sorted

    // The folder joined with a name that came from outside (a peer, a user): absent unless the
    // name is one plain component, so that it cannot lead out of the folder ("", ".", "..", a "/"
    // or a NUL are refused).
    static std::optional<Path> childPath(const Path& folder, std::string_view name);
    // A text that came from outside made fit to name one file or folder: a "/" or a NUL becomes
    // "_", and "." or ".." become as many "_". An empty text stays empty.
    static std::string plainName(std::string_view text);
};

}  // namespace oskit
