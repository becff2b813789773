/*
 * Wraps POSIX calls and std::filesystem so that a failure of the system comes back as false or an
 * absent value. Saving goes through writeAtomically(), which fills a temporary file with
 * writeAll(), flushes it, renames it and then flushes the folder. Both flushes pass through
 * syncToDisk(int), where a process-wide hook guarded by a mutex can take the place of fsync(). The
 * naming helpers at the end work on text alone and touch no disk.
 */
#include "oskit/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace oskit {

namespace fs = std::filesystem;

namespace {

std::mutex& syncHookMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Read and set only under syncHookMutex(). Empty until setSyncHook() fills it, and empty means the
// real fsync().
FileManager::SyncHook& syncHook()
{
    static FileManager::SyncHook hook;
    return hook;
}

}  // namespace

// A link is looked at itself, not followed, so one whose target is gone still exists; moveItem()
// thereby sees such a link at the destination.
bool FileManager::exists(const Path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool FileManager::isFolder(const Path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<std::uint64_t> FileManager::fileSize(const Path& path)
{
    std::error_code error;
    // What file_size() gives for a folder is implementation-defined, so folders are sorted out
    // first.
    if (fs::is_directory(path, error)) {
        return std::nullopt;
    }
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::int64_t> FileManager::modificationMicros(const Path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Seconds and nanoseconds join as microseconds: 1 s and 500000000 ns give 1000000 + 500000 =
    // 1500000.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000 + info.st_mtim.tv_nsec / 1000;
}

bool FileManager::createFolder(const Path& path)
{
    std::error_code error;
    // create_directories() returns false for a folder already there, so the answer comes from
    // looking afterwards.
    fs::create_directories(path, error);
    return isFolder(path);
}

std::optional<std::string> FileManager::readFile(const Path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;  // a folder, or a read error
        }
        // End of file; an empty file gets here at once and gives an empty text, not an absent one.
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

bool FileManager::writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes counts as a failure too, since retrying it could loop for ever.
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool FileManager::writeAtomically(const Path& path, std::string_view bytes, mode_t mode)
{
    if (path.filename().empty()) {
        return false;
    }
    // Beside the target because rename() cannot cross file systems. For "a/b.txt" the template is
    // "a/.b.txt.XXXXXX", whose X's mkostemp() fills in place.
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The bytes are flushed before the rename, so the target's name never leads to content that is
    // not yet on the disk.
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && syncToDisk(fd);
    // A statement of its own, so the descriptor is closed even when writing failed; close() can
    // also report a late write error.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name lives in the folder: without this a power cut can bring the old file back.
    return syncToDisk(path.parent_path().empty() ? Path(".") : path.parent_path());
}

bool FileManager::syncToDisk(int fd)
{
    SyncHook hook;
    {
        // The hook is copied under the lock and called outside it, so a hook may itself call
        // setSyncHook() without a deadlock.
        std::lock_guard lock(syncHookMutex());
        hook = syncHook();
    }
    if (hook) {
        return hook(fd);
    }
    return ::fsync(fd) == 0;
}

bool FileManager::syncToDisk(const Path& path)
{
    // Following a link: a folder reached through one is flushed all the same.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = syncToDisk(fd);
    ::close(fd);
    return synced;
}

void FileManager::setSyncHook(SyncHook hook)
{
    std::lock_guard lock(syncHookMutex());
    syncHook() = std::move(hook);
}

bool FileManager::moveItem(const Path& from, const Path& to)
{
    // rename() would replace an existing file without a word, so the destination is checked first.
    if (!exists(from) || exists(to)) {
        return false;
    }
    std::error_code error;
    fs::rename(from, to, error);
    // The destination is on another file system: copy, then delete the source. Links are copied as
    // links, and a failed copy is removed again.
    if (error == std::errc::cross_device_link) {
        error.clear();
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error) {
            fs::remove_all(to, error);
            return false;
        }
        fs::remove_all(from, error);
    }
    return !error;
}

bool FileManager::removeItem(const Path& path)
{
    std::error_code error;
    // remove_all() gives 0 for a missing path and the largest possible count on an error, so both
    // tests are needed.
    return fs::remove_all(path, error) > 0 && !error;
}

std::vector<std::string> FileManager::contentsOfFolder(const Path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened gives an empty list; increment(error) keeps a failure midway
    // from throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<FileManager::Path> FileManager::childPath(const Path& folder, std::string_view name)
{
    // Refusing "/" also covers absolute names, which operator/ would take in place of the folder.
    // A NUL would cut the path short in system calls.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    return folder / Path(std::string(name));
}

// A non-empty result passes childPath(): "a/b" becomes "a_b" and ".." becomes "__".
std::string FileManager::plainName(std::string_view text)
{
    std::string name(text);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }, '_');
    if (name == "." || name == "..")
        name.assign(name.size(), '_');
    return name;
}

}  // namespace oskit
