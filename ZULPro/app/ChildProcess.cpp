#include "ZULPro/app/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "ZULPro/app/TerminalText.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/TiedChild.h"

extern char** environ;

namespace {

// The children still running, read by a signal handler: slots of lock-free atomics, 0 when free.
std::array<std::atomic<pid_t>, 32> running{};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void remember(pid_t child) {
    for (auto& slot : running) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, child)) return;
    }
}

void forget(pid_t child) {
    for (auto& slot : running) {
        pid_t expected = child;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

bool hasEnded(pid_t child) {
    const pid_t reaped = ::waitpid(child, nullptr, WNOHANG);
    return reaped == child || (reaped < 0 && errno == ECHILD);
}

std::string nameOf(const std::string& variable) {
    return variable.substr(0, variable.find('='));
}

// This process's environment under the variables given.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables) {
    std::vector<std::string> environment = variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        bool replaced = false;
        for (const auto& given : variables) replaced = replaced || nameOf(given) == nameOf(variable);
        if (!replaced) environment.push_back(variable);
    }
    return environment;
}

}  // namespace

ChildProcess::ChildProcess(std::string mark) : mark_(std::move(mark)) {}

ChildProcess::~ChildProcess() {
    endOutput();
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        forget(pid_);
    }
}

bool ChildProcess::start(const std::vector<std::string>& arguments, const std::vector<std::string>& variables) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return false;
    // Tied to this process: a side whose job died ends too, and does not run on in its home.
    pid_ = oskit::TiedChild::spawn(arguments, environmentWith(variables),
                                   {{STDOUT_FILENO, output[1]}, {STDERR_FILENO, output[1]}});
    ::close(output[1]);
    if (pid_ <= 0) {
        pid_ = -1;
        ::close(output[0]);
        return false;
    }
    remember(pid_);
    // Read only when the loop says there is something, so a read never holds up the loop.
    output_ = output[0];
    ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
    oskit::RunLoop::main().watchDescriptor(output_, oskit::RunLoop::Readable, [this](unsigned) { readOutput(); });
    return true;
}

void ChildProcess::readOutput() {
    char chunk[4096];
    const ssize_t read = ::read(output_, chunk, sizeof chunk);
    if (read > 0) {
        partial_.append(chunk, static_cast<std::size_t>(read));
        echoWholeLines();
    } else if (read == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (!partial_.empty()) partial_ += '\n';
        echoWholeLines();
        endOutput();
    }
}

void ChildProcess::echoWholeLines() {
    for (std::size_t end = partial_.find('\n'); end != std::string::npos; end = partial_.find('\n')) {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
        std::printf("  [%s] %s\n", mark_.c_str(), TerminalText::shown(lines_.back()).c_str());
    }
}

void ChildProcess::endOutput() {
    if (output_ < 0) return;
    oskit::RunLoop::main().unwatchDescriptor(output_);
    ::close(output_);
    output_ = -1;
}

bool ChildProcess::hasLine(const std::string& text) const {
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

bool ChildProcess::awaitLine(const std::string& text, std::chrono::milliseconds bound) {
    oskit::RunLoop::main().runUntil([&] { return output_ < 0 || hasLine(text); }, bound);
    return hasLine(text);
}

int ChildProcess::finish(std::chrono::milliseconds bound) {
    if (pid_ <= 0) return -1;
    if (!oskit::RunLoop::main().runUntil([&] { return output_ < 0; }, bound)) {
        std::printf("%s did not end in time\n", mark_.c_str());
        return -1;  // killed and reaped on destruction
    }
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, 0);
    forget(pid_);
    pid_ = -1;
    return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::signalAll(int signal) {
    for (auto& slot : running) {
        const pid_t child = slot.load();
        if (child > 0) ::kill(child, signal);
    }
}

void ChildProcess::endAll(std::chrono::milliseconds bound) {
    signalAll(SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (auto& slot : running) {
        const pid_t child = slot.load();
        if (child <= 0) continue;
        while (!hasEnded(child)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                break;
            }
            // The job is ending: nothing else is waited for meanwhile.
            ::poll(nullptr, 0, 10);
        }
        forget(child);
    }
}
