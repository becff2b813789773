/*
 * Writes downloaded blocks into the output file and tracks which byte ranges have arrived. Set the
 * file size and the output path before the first block, because a block is checked against both.
 * Each full write passes its range to countWritten, whose total feeds getPercent and isComplete.
 */
#include "IMSDK/model/XJFileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

void XJFileInfo::newOutPut(const std::string& path) {
    filePath_ = path;
}

bool XJFileInfo::writeOutPut_offset(std::string_view data, uint64_t offset) {
    // The offset is compared first so that the subtraction cannot wrap below zero. With a size of
    // 1000, 100 bytes at 900 fit and 101 are refused.
    if (filePath_.empty() || offset > fsize_ || data.size() > fsize_ - offset) {
        return false;
    }
    const int fd = ::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    // pwrite may store fewer bytes than asked, so the loop goes on from the first unwritten byte;
    // an interrupted call is simply repeated.
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a write error only on close, so a failed close also leaves the
    // block uncounted.
    const bool closed = ::close(fd) == 0;
    if (done != data.size() || !closed) {
        return false;
    }
    countWritten(offset, offset + data.size());
    return true;
}

bool XJFileInfo::writeOutPut(std::string_view data) {
    struct stat facts {};
    // A file that cannot be examined counts as empty, so the first block lands at offset 0.
    const uint64_t end = ::stat(filePath_.c_str(), &facts) == 0 ? static_cast<uint64_t>(facts.st_size) : 0;
    return writeOutPut_offset(data, end);
}

void XJFileInfo::countWritten(uint64_t start, uint64_t end) {
    if (start == end) {
        return;
    }
    // Merge with every run the new one touches, then count the merged run once.
    auto it = writtenRanges_.upper_bound(start);
    // The run before may reach or touch the new start. With runs 0 to 100 and 200 to 300, adding
    // 100 to 200 steps back to the first, absorbs both and leaves one run 0 to 300, counted as
    // 300.
    if (it != writtenRanges_.begin() && std::prev(it)->second >= start) {
        --it;
    }
    while (it != writtenRanges_.end() && it->first <= end) {
        start = std::min(start, it->first);
        end = std::max(end, it->second);
        writtenSize_ -= it->second - it->first;
        it = writtenRanges_.erase(it);
    }
    writtenRanges_.emplace(start, end);
    writtenSize_ += end - start;
}

double XJFileInfo::getPercent() const {
    if (fsize_ == 0) {
        return 100.0;
    }
    return static_cast<double>(writtenSize_) * 100.0 / static_cast<double>(fsize_);
}
