#pragma once
// An entry the file system refuses to remove, even for the superuser: its folder is made
// read-only, or, for the superuser, the entry itself immutable. Undone when the guard goes.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

class UnremovableEntry {
public:
    explicit UnremovableEntry(std::filesystem::path path) : path_(std::move(path)) { held_ = set(true); }
    ~UnremovableEntry()
    {
        if (held_) set(false);
    }
    UnremovableEntry(const UnremovableEntry&) = delete;
    UnremovableEntry& operator=(const UnremovableEntry&) = delete;

    // False when this file system cannot hold the entry.
    bool held() const { return held_; }

private:
    bool set(bool on) const
    {
        if (::geteuid() != 0) return ::chmod(path_.parent_path().c_str(), on ? 0555 : 0755) == 0;
        const int fd = ::open(path_.c_str(), O_RDONLY);
        int flags = 0;
        const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL),
                           ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0) ::close(fd);
        return done;
    }

    std::filesystem::path path_;
    bool held_ = false;
};
