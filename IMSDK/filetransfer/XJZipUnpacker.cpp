/*
 * Unpacks a zip archive through minizip in two passes over its entries. The first lists them and
 * turns their names into target paths before any entry is written; the second makes the folders
 * and files, matching entries to targets by position, so both passes must walk the same archive in
 * the same order. The shorter unpack derives a byte bound from the archive's size and the free
 * disk room and hands over to the longer one, where the entries together draw on that bound. If
 * the second pass fails, the folder made by this call is deleted.
 */
#include "IMSDK/filetransfer/XJZipUnpacker.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/FileManager.h"

namespace {

struct ArchiveCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

struct Entry {
    std::string name;
    bool isFolder = false;
};

// Whether the reader unpacks an entry stored that way: it copies and inflates. An entry packed
// otherwise it either cannot open or, bzip2, hands over as its packed bytes.
bool readsMethod(uLong method) {
    return method == 0 || method == Z_DEFLATED;
}

// Every entry of the archive, in order; none when the archive cannot be read, holds more than the
// entries allowed, or holds a file packed in a way the reader cannot unpack.
std::optional<std::vector<Entry>> listEntries(unzFile archive) {
    std::vector<Entry> entries;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        if (entries.size() == XJZipUnpacker::MAX_ENTRIES) {
            XJLog::w_andInfo("+[XJZipUnpacker unpack]", "more entries than a folder may hold");
            return std::nullopt;
        }
        unz_file_info64 info{};
        char name[4096];
        // A name that fills the buffer would be cut short without a terminating zero, so names of
        // 4096 bytes or more refuse the archive.
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name) {
            return std::nullopt;
        }
        Entry entry{name, false};
        // A trailing separator is what marks a folder. Its packing method isn't checked, since no
        // data is read for it.
        entry.isFolder = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
        if (!entry.isFolder && !readsMethod(info.compression_method)) {
            XJLog::w_andInfo("+[XJZipUnpacker unpack]",
                             "entry packed by method " + std::to_string(info.compression_method) + ": " + entry.name);
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Writes the current entry into a new file, counting its bytes against what is left of the
// bound. An entry named twice in the archive finds its file there and fails.
bool writeCurrentEntry(unzFile archive, const std::filesystem::path& target, uint64_t& left) {
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // A failed open skips the loop but still goes on to close the archive's entry, which was
    // opened first.
    bool written = fd >= 0;
    char buffer[64 * 1024];
    int read = 0;
    while (written && (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
        // Checked before the write, so a chunk that would pass the bound isn't written even in
        // part.
        if (static_cast<uint64_t>(read) > left) {
            XJLog::w_andInfo("+[XJZipUnpacker unpack]", "unpacks to more than its bound");
            written = false;
            break;
        }
        left -= static_cast<uint64_t>(read);
        written = oskit::FileManager::writeAll(fd, std::string_view(buffer, static_cast<std::size_t>(read)));
    }
    // A close can report a write error that the writes themselves did not, so it counts as a
    // failure too.
    if (fd >= 0 && ::close(fd) != 0) {
        written = false;
    }
    // A damaged entry fails its checksum at the close.
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    // A read of 0 is the entry's end; a negative one is an error that also ends the loop, with
    // written still true.
    return written && read == 0 && closed;
}

// The folders and files of the entries, in order.
bool writeEntries(unzFile archive, const std::vector<Entry>& entries,
                  const std::vector<std::filesystem::path>& targets, uint64_t maxBytes) {
    uint64_t left = maxBytes;
    std::error_code error;
    std::size_t index = 0;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK && index < targets.size();
         status = unzGoToNextFile(archive), ++index) {
        const auto& target = targets[index];
        // An archive may list a file without listing its folder first, so a file's parent is made
        // here as well.
        const auto folder = entries[index].isFolder ? target : target.parent_path();
        std::filesystem::create_directories(folder, error);
        // symlink_status doesn't follow a link, so a link standing in the folder's place is
        // refused.
        if (error || !std::filesystem::is_directory(std::filesystem::symlink_status(folder))) {
            return false;
        }
        if (!entries[index].isFolder && !writeCurrentEntry(archive, target, left)) {
            return false;
        }
    }
    // A walk that breaks off early leaves index short of the targets, and so counts as a failure.
    return index == targets.size();
}

}  // namespace

std::optional<std::vector<std::string>> XJZipUnpacker::stepsOf(std::string_view entryName) {
    if (entryName.empty() || entryName.front() == '/' || entryName.front() == '\\' ||
        (entryName.size() > 1 && entryName[1] == ':') || entryName.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string> steps;
    std::size_t start = 0;
    // A name ending in a separator gets one last round with an empty step, which is dropped:
    // "./a//b\c/" gives a, b, c. A ".." is refused even where it would stay inside, as in
    // "a/../b".
    while (start <= entryName.size()) {
        const std::size_t end = entryName.find_first_of("/\\", start);
        const std::string_view step = entryName.substr(start, end == std::string_view::npos ? end : end - start);
        if (step == "..") {
            return std::nullopt;
        }
        if (!step.empty() && step != ".") {
            steps.emplace_back(step);
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // A name such as "./" would stand for the folder itself.
    if (steps.empty()) {
        return std::nullopt;
    }
    return steps;
}

uint64_t XJZipUnpacker::boundFor(uint64_t archiveBytes, uint64_t diskRoom) {
    // The first test keeps the product from wrapping. An archive of 5,000 bytes gives 500,000,
    // which is raised to 1,048,576.
    const uint64_t byRatio =
        archiveBytes > UINT64_MAX / MAX_RATIO ? UINT64_MAX : std::max(archiveBytes * MAX_RATIO, MIN_BOUND);
    // Subtracting without the test would wrap to a huge bound on a nearly full disk. With 300 MiB
    // free the bound is at most 44 MiB; with 256 MiB or less it is 0, and the first byte unpacked
    // fails.
    const uint64_t byDisk = diskRoom > DISK_RESERVE ? diskRoom - DISK_RESERVE : 0;
    return std::min(byRatio, byDisk);
}

bool XJZipUnpacker::unpack(const std::string& archivePath, const std::string& folder) {
    std::error_code error;
    const auto archiveBytes = std::filesystem::file_size(archivePath, error);
    if (error) {
        return false;
    }
    const auto parent = std::filesystem::path(folder).parent_path();
    std::filesystem::create_directories(parent, error);
    // Room can be asked only of an existing path, hence the parent is made first. This call sets
    // error anew, so the test below judges this call alone.
    const auto room = std::filesystem::space(parent.empty() ? "." : parent, error);
    if (error) {
        return false;
    }
    return unpack(archivePath, folder, boundFor(archiveBytes, room.available));
}

bool XJZipUnpacker::unpack(const std::string& archivePath, const std::string& folder, uint64_t maxBytes) {
    Archive archive(unzOpen64(archivePath.c_str()));
    if (!archive) {
        return false;
    }
    const auto entries = listEntries(archive.get());
    if (!entries) {
        return false;
    }
    std::vector<std::filesystem::path> targets;
    for (const auto& entry : *entries) {
        const auto steps = stepsOf(entry.name);
        if (!steps) {
            XJLog::w_andInfo("+[XJZipUnpacker unpack]", "entry outside the folder: " + entry.name);
            return false;
        }
        // Targets are added in the order of the entries, because writeEntries pairs the two by
        // index.
        std::filesystem::path target = folder;
        for (const auto& step : *steps) target /= step;
        targets.push_back(std::move(target));
    }
    std::error_code error;
    const auto parent = std::filesystem::path(folder).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, error);
    }
    // A folder made here and now holds nothing of anybody else's.
    if (!std::filesystem::create_directory(folder, error)) {
        XJLog::w_andInfo("+[XJZipUnpacker unpack]", "folder exists or cannot be made: " + folder);
        return false;
    }
    if (!writeEntries(archive.get(), *entries, targets, maxBytes)) {
        // Reached only once this call has made the folder itself; the refusals above return
        // without removing anything.
        std::filesystem::remove_all(folder, error);
        return false;
    }
    return true;
}
