#include "oskit/foundation/TiedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace oskit {

namespace {

// The program's path: as given when it names a folder, else the first executable of that name
// on PATH; empty when there is none. Looked up before the fork, where the child may not allocate.
std::string programPath(const std::string& name)
{
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The parent's handlers would run in the child until the exec, and swallow a signal meant to end
// it: the child takes the default for each handled signal while all are still blocked.
void takeDefaultHandlers()
{
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) continue;
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(signal, &fallback, nullptr);
    }
}

// In the child, between fork and exec: async-signal-safe calls only. Every signal is blocked on
// the way in.
[[noreturn]] void becomeProgram(pid_t parent, const char* program, char* const* argv, char* const* envp,
                                const std::vector<TiedChild::Descriptor>& descriptors, bool ownGroup,
                                int nullDevice, int execFailed)
{
    takeDefaultHandlers();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the line above: the death signal would then never come.
    if (::getppid() != parent) ::_exit(127);
    if (ownGroup) ::setpgid(0, 0);
    for (const auto& descriptor : descriptors) {
        const int source = descriptor.source < 0 ? nullDevice : descriptor.source;
        if (source == descriptor.target) {
            ::fcntl(source, F_SETFD, 0);
        } else if (::dup2(source, descriptor.target) < 0) {
            ::_exit(127);
        }
    }
    // The program starts with no signal blocked; one that came meanwhile takes its default now.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(program, argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t told = ::write(execFailed, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

pid_t TiedChild::spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       const std::vector<Descriptor>& descriptors, bool ownGroup)
{
    if (arguments.empty()) return -1;
    const std::string program = programPath(arguments.front());
    if (program.empty()) return -1;
    std::vector<std::string> argumentTexts = arguments;
    std::vector<std::string> environmentTexts = environment;
    const auto argv = pointersTo(argumentTexts);
    const auto envp = pointersTo(environmentTexts);
    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // Closed by a successful exec; a failed one writes its error there.
    int execFailed[2];
    if (nullDevice < 0 || ::pipe2(execFailed, O_CLOEXEC) != 0) {
        if (nullDevice >= 0) ::close(nullDevice);
        return -1;
    }
    const pid_t parent = ::getpid();
    sigset_t all;
    sigset_t before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t child = ::fork();
    if (child == 0) becomeProgram(parent, program.c_str(), argv.data(), envp.data(), descriptors, ownGroup, nullDevice,
                                   execFailed[1]);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::close(nullDevice);
    ::close(execFailed[1]);
    if (child < 0) {
        ::close(execFailed[0]);
        return -1;
    }
    int error = 0;
    ssize_t told = 0;
    do {
        told = ::read(execFailed[0], &error, sizeof error);
    } while (told < 0 && errno == EINTR);
    ::close(execFailed[0]);
    if (told > 0) {
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

}  // namespace oskit
