/*
 * Runs this same executable again as a child limited to one gtest case and gathers its stdout and
 * stderr as lines. The constructor spawns the child and starts a reader thread, which polls the
 * pipe and passes what it reads to addOutput; callers look at the collected lines under mutex_ and
 * sleep on changed_. Once the child has been reaped, finish and kill set pid_ to -1 and join the
 * reader through stopReading, so a later call has no process left to signal.
 */
#include "testing/PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

extern char** environ;

PeerProcess::PeerProcess(const std::string& testCase, const std::vector<std::string>& environment) {
    std::vector<std::string> arguments = {std::filesystem::read_symlink("/proc/self/exe").string(),
                                          "--gtest_filter=" + testCase};
    // The given variables go first because glibc's getenv returns the first match, so they win
    // over inherited ones of the same name.
    std::vector<std::string> variables = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    std::vector<char*> argv, envp;
    // These pointers refer to the strings' own storage, so both string vectors must stay unchanged
    // until the spawn.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Close-on-exec: a process this one starts meanwhile (the web engine's, a display server) would
    // otherwise keep the write end, and the peer's output would never end.
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies, so the child keeps its output while the original
    // descriptors close.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    reader_ = std::thread([this, fd = output[0]] { collect(fd); });
}

PeerProcess::~PeerProcess() {
    // finish(0) checks once without waiting; if the child was already reaped, pid_ is -1 and kill
    // does nothing.
    if (finish(0) == -1) kill();
    stopReading();
}

void PeerProcess::collect(int fd) {
    char buffer[8192];
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 100);
        if (polled == 0) {
            // The flag is looked at only after 100 ms of silence, so output already in the pipe is
            // read first.
            if (stopReading_) break;
            continue;
        }
        const ssize_t got = polled < 0 ? -1 : ::read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        std::lock_guard lock(mutex_);
        addOutput(std::string(buffer, static_cast<std::size_t>(got)), false);
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    addOutput({}, true);
}

void PeerProcess::addOutput(const std::string& text, bool ended) {
    partialLine_ += text;
    // A read may stop in mid-line: "ab\ncd" stores "ab\n" and keeps "cd", and a following "ef\n"
    // completes "cdef\n".
    for (std::size_t end; (end = partialLine_.find('\n')) != std::string::npos;) {
        lines_.push_back(partialLine_.substr(0, end + 1));
        partialLine_.erase(0, end + 1);
    }
    if (ended) {
        if (!partialLine_.empty()) lines_.push_back(partialLine_);
        partialLine_.clear();
        ended_ = true;
    }
    changed_.notify_all();
}

void PeerProcess::stopReading() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(2), [&] { return ended_; });
    }
    stopReading_ = true;
    // The lock is released before the join because the reader needs mutex_ for its last addOutput.
    if (reader_.joinable()) reader_.join();
}

bool PeerProcess::hasLine(const std::string& text) const {
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

bool PeerProcess::waitForLine(const std::string& text, int boundMs) {
    std::unique_lock lock(mutex_);
    // The end of output also stops the wait, so a peer that died early does not use up the whole
    // bound.
    changed_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return ended_ || hasLine(text); });
    return hasLine(text);
}

void PeerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    stopReading();
}

int PeerProcess::finish(int boundMs) {
    if (pid_ <= 0) return -1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) break;
        if (ended < 0) {
            // Already reaped: its number may be another process's by now, never to be killed.
            pid_ = -1;
            stopReading();
            return -1;
        }
        if (std::chrono::steady_clock::now() >= giveUp) return -1;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(20));
    }
    pid_ = -1;
    stopReading();
    // A child ended by a signal has no exit status and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PeerProcess::output() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& line : lines_) all += line;
    return all;
}

void PeerProcess::report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}
