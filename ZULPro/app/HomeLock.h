#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// The home of one running client: an advisory lock on a file in it, held while the lock object
// lives and dropped by the system when the process ends, however it ends, so that a killed client
// never leaves its home locked. Two clients on one home would share its store and files.
class HomeLock {
public:
    // Tries to take the lock of the home (whose Library folder exists).
    explicit HomeLock(const std::filesystem::path& home);
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    bool held() const { return fd_ >= 0 && holder_ == 0 && failure_.empty(); }
    // The process that holds the lock, when another one does (-1 when it could not be named);
    // else 0.
    pid_t holder() const { return holder_; }
    // Why the lock could not be tried, when it could not; else empty.
    const std::string& failure() const { return failure_; }

    // <home>/Library/home.lock
    static std::filesystem::path fileOf(const std::filesystem::path& home);

private:
    void writeOwnId();

    int fd_ = -1;
    pid_t holder_ = 0;
    std::string failure_;
};
