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

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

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
        bool reaped = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            reaped = reaped || ::waitpid(pid_, nullptr, WNOHANG) == pid_;
            if (reaped && ::kill(-pid_, 0) != 0) return;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 20);
        }
        ::kill(-pid_, SIGKILL);
        if (!reaped) ::waitpid(pid_, nullptr, 0);
    }
    StoppedLaunch(const StoppedLaunch&) = delete;
    StoppedLaunch& operator=(const StoppedLaunch&) = delete;

    bool started() const { return pid_ > 0; }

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
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};
