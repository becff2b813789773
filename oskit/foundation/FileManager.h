#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // sees the old content or the new one, never a part, and flushes both to the disk, so that
    // after a power cut too. The temporary has the mode before its first byte: a secret written
    // 0600 is never readable by others on its way.
    static bool writeAtomically(const Path& path, std::string_view bytes, mode_t mode = 0644);
    // Writes every byte to the open descriptor, through partial writes and interruptions.
    static bool writeAll(int fd, std::string_view bytes);
    // Flushes what was written through the descriptor (a file's bytes, a folder's names) to the
    // disk, so that it outlasts a power cut; false when the disk did not take it.
    static bool syncToDisk(int fd);
    // The same for the file or folder at the path.
    static bool syncToDisk(const Path& path);
    // Stands in for the flush, so tests see when it happens and can make it fail; an empty hook
    // gives the real one back.
    using SyncHook = std::function<bool(int fd)>;
    static void setSyncHook(SyncHook hook);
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
