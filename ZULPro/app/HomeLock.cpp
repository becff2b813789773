#include "ZULPro/app/HomeLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::filesystem::path HomeLock::fileOf(const std::filesystem::path& home) {
    return home / "Library" / "home.lock";
}

HomeLock::HomeLock(const std::filesystem::path& home) {
    const auto file = fileOf(home);
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        failure_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    // A record lock rather than flock: the system names its holder, and it is not handed to
    // the children this process starts. A holder that ends between the two calls is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd_, F_SETLK, &whole) == 0) {
            holder_ = 0;
            writeOwnId();
            return;
        }
        if (errno != EACCES && errno != EAGAIN) {
            failure_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
            return;
        }
        struct flock asked {};
        asked.l_type = F_WRLCK;
        asked.l_whence = SEEK_SET;
        if (::fcntl(fd_, F_GETLK, &asked) != 0) {
            failure_ = "cannot lock " + file.string() + ": " + std::strerror(errno);
            return;
        }
        holder_ = asked.l_type == F_UNLCK ? -1 : asked.l_pid;
        if (holder_ > 0) return;
    }
}

void HomeLock::writeOwnId() {
    // For a person who looks: whose it is.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

HomeLock::~HomeLock() {
    if (fd_ >= 0) ::close(fd_);
}
