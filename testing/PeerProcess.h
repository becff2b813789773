#pragma once

#include <sys/types.h>

#include <atomic>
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
    // Waits (bounded) for the process to end; its exit status, or -1. Its output is read to the end,
    // or for a little while longer where processes it started (a web engine's) still hold it open.
    int finish(int boundMs = 120000);
    // Ends the process at once, as a crash or a pulled plug would: its connections drop unclosed.
    void kill();
    std::string output() const;

    // On the peer's side: a line for the test that runs it, out at once.
    static void report(const std::string& line);

private:
    void collect(int fd);
    void addOutput(const std::string& text, bool ended);  // with mutex_ held
    bool hasLine(const std::string& text) const;          // with mutex_ held
    // Once the process is gone: the rest of its output, then the reader's end.
    void stopReading();

    pid_t pid_ = -1;
    std::thread reader_;
    std::atomic<bool> stopReading_{false};
    std::string partialLine_;  // with mutex_ held
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool ended_ = false;
};
