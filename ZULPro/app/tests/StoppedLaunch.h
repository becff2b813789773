#pragma once
// The app's executable launched as a user launches it, with the arguments and environment
// assignments given, and stopped once it has shown what the test waits for: it runs in a process
// group of its own, so that its end takes what it started with it (its virtual display, its web
// engine's processes).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/app/tests/JobProcesses.h"

extern char** environ;

class StoppedLaunch {
public:
    StoppedLaunch(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    {
        // env(1) sets the variables and becomes the app, in the group made for it.
        std::vector<std::string> words{"env"};
        words.insert(words.end(), environment.begin(), environment.end());
        words.push_back(ZUL_MAIN_JOB);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (::posix_spawnp(&pid_, "env", &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        output_ = output[0];
    }

    // Ends the group as a shutdown does, and waits (bounded) until nothing of it is left.
    ~StoppedLaunch()
    {
        if (output_ >= 0) ::close(output_);
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            reaped_ = reaped_ || ::waitpid(pid_, nullptr, WNOHANG) == pid_;
            if (reaped_ && job_processes::livingInGroup(pid_).empty()) return;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 20);
        }
        ::kill(-pid_, SIGKILL);
        if (!reaped_) ::waitpid(pid_, nullptr, 0);
    }
    StoppedLaunch(const StoppedLaunch&) = delete;
    StoppedLaunch& operator=(const StoppedLaunch&) = delete;

    bool started() const { return pid_ > 0; }
    // The app's own process, which leads its group.
    pid_t pid() const { return pid_; }

    // Waits (bounded, real time) for the app's own process to end, reading what it prints
    // meanwhile: its wait status, or none when it did not end in time.
    std::optional<int> awaitEnd(std::chrono::milliseconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!reaped_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                status_ = status;
                break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            // Its output is read meanwhile, so that a full pipe never holds it up.
            pollfd readable{output_, POLLIN, 0};
            if (::poll(&readable, output_ >= 0 ? 1 : 0, static_cast<int>(std::min<long>(left.count(), 20))) > 0) readOutput();
        }
        // What it printed before its end; a child it left may hold the pipe open for longer.
        pollfd readable{output_, POLLIN, 0};
        while (output_ >= 0 && ::poll(&readable, 1, 0) > 0) readOutput();
        return status_;
    }

    // Reads what the app prints until a line holding the text has come (true), its output has
    // ended or the bound (real time) has passed.
    bool awaitLine(const std::string& text, std::chrono::milliseconds bound)
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!hasLine(text)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (output_ < 0 || left.count() <= 0) return false;
            pollfd readable{output_, POLLIN, 0};
            const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
            if (ready > 0) readOutput();
            if (ready < 0 && errno != EINTR) return false;
        }
        return true;
    }

    // The whole lines it printed so far.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    bool hasLine(const std::string& text) const
    {
        for (const auto& line : lines_) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    void readOutput()
    {
        char chunk[4096];
        const ssize_t read = ::read(output_, chunk, sizeof chunk);
        if (read <= 0) {
            if (read < 0 && errno == EINTR) return;
            ::close(output_);
            output_ = -1;
            return;
        }
        partial_.append(chunk, static_cast<std::size_t>(read));
        for (std::size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
            lines_.push_back(partial_.substr(0, end));
            partial_.erase(0, end + 1);
        }
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    std::optional<int> status_;
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};
