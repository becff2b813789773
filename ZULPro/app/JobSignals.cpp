#include "ZULPro/app/JobSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <cerrno>

#include "oskit/foundation/RunLoop.h"
#include "ZULPro/app/ChildProcess.h"

namespace {

// How long the main loop has to put the job away before the process ends regardless.
constexpr unsigned endingBoundSeconds = 30;
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> received{0};
int wakeUp[2] = {-1, -1};
JobSignals::Ending ending;

// Ends the process by the signal, as it would have ended without a handler. Safe in a handler.
[[noreturn]] void endBy(int signal)
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void onSignal(int signal)
{
    const int callersError = errno;
    int none = 0;
    // A second signal while the job is put away changes nothing.
    if (!received.compare_exchange_strong(none, signal)) {
        errno = callersError;
        return;
    }
    ChildProcess::signalAll(SIGTERM);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    ::alarm(endingBoundSeconds);
    errno = callersError;
}

void onAlarm(int)
{
    endBy(received.load());
}

void onWakeUp()
{
    const int signal = received.load();
    if (signal == 0) return;
    if (ending) ending(signal);
    endBy(signal);
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    ::sigemptyset(&action.sa_mask);
    for (int blocked : endingSignals) ::sigaddset(&action.sa_mask, blocked);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

void JobSignals::install(Ending whenEnding)
{
    if (::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
    ending = std::move(whenEnding);
    oskit::RunLoop::main().watchDescriptor(wakeUp[0], oskit::RunLoop::Readable, [](unsigned) { onWakeUp(); });
    handle(SIGALRM, onAlarm);
    for (int signal : endingSignals) handle(signal, onSignal);
}

void JobSignals::endIfReceived()
{
    onWakeUp();
}

bool JobSignals::awaitReadable(int descriptor)
{
    pollfd watched[] = {{descriptor, POLLIN, 0}, {wakeUp[0], POLLIN, 0}};
    while (received.load() == 0) {
        const int ready = ::poll(watched, wakeUp[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) return true;  // let the read say what is wrong
        if (ready > 0 && watched[0].revents != 0) return true;
    }
    return false;
}
