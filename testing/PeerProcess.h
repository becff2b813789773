#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A second client for end-to-end tests: this test program run again, in a process (and so a
// messaging layer and a home) of its own, limited to one test case, with the environment given.
// Its output lines are collected as they come.
class PeerProcess {
public:
    PeerProcess(const std::string& testCase, const std::vector<std::string>& environment);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // True once a line containing the text has come, within the bound (real time).
    bool waitForLine(const std::string& text, int boundMs = 120000);
    // True once a line that is exactly the text has come, within the bound (real time).
    bool waitForExactLine(const std::string& text, int boundMs = 120000);
    // Waits (bounded) for the process to end; its exit status, or -1.
    int finish(int boundMs = 120000);
    // Ends the process at once, as a crash or a pulled plug would: its connections drop unclosed.
    void kill();
    std::string output() const;

private:
    void collect(int fd);
    bool hasLine(const std::string& text) const;  // with mutex_ held

    pid_t pid_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};
