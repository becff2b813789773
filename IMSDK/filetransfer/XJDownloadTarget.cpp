#include "IMSDK/filetransfer/XJDownloadTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "IMSDK/filetransfer/XJZipUnpacker.h"
#include "IMSDK/utilites/XJLog.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"

namespace {

// A name taken between the choice and the move is chosen again, a few times at most.
constexpr int MOVE_ATTEMPTS = 8;

// A download's file and a folder's unpacking lie beside their place under hidden names of their own.
constexpr std::string_view TEMPORARY_PREFIX = ".download-";
constexpr std::string_view PART_SUFFIX = ".part";
constexpr std::string_view UNPACK_SUFFIX = ".unpack";

// Renames without replacing what may have come to the destination meanwhile.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: the check and the rename are apart, but only just.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, error))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Every file and folder of an unpacked tree on the disk, the tree's own folder last.
bool syncTree(const std::filesystem::path& root) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const auto kind = it->symlink_status(error).type();
        const bool flushable = kind == std::filesystem::file_type::regular || kind == std::filesystem::file_type::directory;
        if (error || (flushable && !oskit::FileManager::syncToDisk(it->path()))) {
            return false;
        }
    }
    return !error && oskit::FileManager::syncToDisk(root);
}

}  // namespace

XJDownloadTarget::XJDownloadTarget(std::string wantedPath, const std::string& attachID, bool isFolder)
    : wanted_(std::move(wantedPath)), isFolder_(isFolder) {
    // Named after the attachment, not after the file, whose name may come out otherwise: the next
    // try of the same attachment finds it. The digest keeps a sender's id out of the path.
    const auto folder = std::filesystem::path(wanted_).parent_path();
    const std::string name = std::string(TEMPORARY_PREFIX) + oskit::HexText::lowercase(oskit::Md5::digest(attachID));
    temporary_ = (folder / (name + std::string(PART_SUFFIX))).string();
    unpacking_ = (folder / (name + std::string(UNPACK_SUFFIX))).string();
}

bool XJDownloadTarget::isTemporaryName(std::string_view name) {
    return name.starts_with(TEMPORARY_PREFIX) && (name.ends_with(PART_SUFFIX) || name.ends_with(UNPACK_SUFFIX));
}

XJDownloadTarget::~XJDownloadTarget() {
    if (!ended_) {
        discard();
    }
}

std::string XJDownloadTarget::folderPath() const {
    const std::string& suffix = FOLDER_ARCHIVE_SUFFIX();
    const bool suffixed = wanted_.size() > suffix.size() && wanted_.ends_with(suffix);
    return suffixed ? wanted_.substr(0, wanted_.size() - suffix.size()) : wanted_;
}

bool XJDownloadTarget::startTemporary() {
    removeTemporaries();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(temporary_).parent_path(), error);
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        XJLog::w_andInfo("-[XJDownloadTarget startTemporary]", "cannot create " + temporary_);
        return false;
    }
    ::close(fd);
    return true;
}

std::optional<std::string> XJDownloadTarget::settle() {
    std::optional<std::string> landed = isFolder_ ? settleFolder() : settleFile();
    // The store records the download once this answers: its name must outlast a power cut too.
    if (landed && !oskit::FileManager::syncToDisk(std::filesystem::path(*landed).parent_path())) {
        XJLog::w_andInfo("-[XJDownloadTarget settle]", "the download folder does not reach the disk");
        std::error_code error;
        std::filesystem::remove_all(*landed, error);
        landed.reset();
    }
    // What moved is no longer there to remove.
    discard();
    return landed;
}

std::optional<std::string> XJDownloadTarget::settleFile() {
    // Renamed before its bytes are on the disk, a power cut can leave a short file under the name.
    if (!oskit::FileManager::syncToDisk(temporary_)) {
        XJLog::w_andInfo("-[XJDownloadTarget settle]", "the file does not reach the disk");
        return std::nullopt;
    }
    return moveToFreeName(temporary_, wanted_);
}

std::optional<std::string> XJDownloadTarget::settleFolder() {
    if (!XJZipUnpacker::unpack(temporary_, unpacking_)) {
        XJLog::w_andInfo("-[XJDownloadTarget settle]", "the folder's archive does not unpack");
        return std::nullopt;
    }
    if (!syncTree(unpacking_)) {
        XJLog::w_andInfo("-[XJDownloadTarget settle]", "the folder does not reach the disk");
        return std::nullopt;
    }
    return moveToFreeName(unpacking_, folderPath());
}

void XJDownloadTarget::discard() {
    ended_ = true;
    removeTemporaries();
}

void XJDownloadTarget::removeTemporaries() const {
    std::error_code error;
    std::filesystem::remove(temporary_, error);
    std::filesystem::remove_all(unpacking_, error);
}

std::optional<std::string> XJDownloadTarget::moveToFreeName(const std::string& from, const std::string& wanted) {
    for (int attempt = 0; attempt < MOVE_ATTEMPTS; ++attempt) {
        const std::string target = XJUtil::firstFreeName(wanted);
        if (renameWithoutReplacing(from, target)) {
            return target;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            break;
        }
    }
    XJLog::w_andInfo("-[XJDownloadTarget moveToFreeName]", "no free name for " + wanted);
    return std::nullopt;
}
