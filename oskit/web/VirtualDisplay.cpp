#include "oskit/web/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/foundation/Logger.h"
#include "oskit/foundation/TiedChild.h"

extern char** environ;

namespace oskit::web {

namespace {

// The server started by this process, stopped when the process ends.
class StartedServer {
public:
    ~StartedServer()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    bool start(int readyBoundMillis)
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return false;
        // Xvfb picks a free display itself and writes its number on this descriptor once it
        // accepts clients.
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        // Tied to this process, so that it stops however the process ends; in a group of its own,
        // so that a Ctrl-C meant for the process does not take the display from under it while
        // it puts itself away (the web engine ends the process when its display goes).
        pid_ = TiedChild::spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                                environment, {{3, ready[1]}, {STDOUT_FILENO, -1}, {STDERR_FILENO, -1}}, true);
        close(ready[1]);
        if (pid_ <= 0) {
            pid_ = -1;
            close(ready[0]);
            return false;
        }
        display_ = readDisplayNumber(ready[0], readyBoundMillis);
        close(ready[0]);
        return !display_.empty();
    }

    const std::string& display() const { return display_; }

private:
    static std::string readDisplayNumber(int fd, int boundMillis)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMillis);
        std::string number;
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return {};
            pollfd watch{fd, POLLIN, 0};
            if (poll(&watch, 1, static_cast<int>(left)) <= 0) continue;
            char chunk[16];
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got <= 0) return {};
            for (ssize_t i = 0; i < got; ++i) {
                if (chunk[i] == '\n') return number.empty() ? std::string() : ":" + number;
                number += chunk[i];
            }
        }
    }

    pid_t pid_ = -1;
    std::string display_;
};

std::mutex displayMutex;
StartedServer started;

}  // namespace

bool VirtualDisplay::ensure(int readyBoundMillis)
{
    std::lock_guard lock(displayMutex);
    const char* given = std::getenv("DISPLAY");
    if (given && *given) return true;
    if (!started.start(readyBoundMillis)) {
        OSKIT_LOG_ERROR("no display for the web engine: Xvfb did not start");
        return false;
    }
    setenv("DISPLAY", started.display().c_str(), 1);
    return true;
}

}  // namespace oskit::web
