/*
 * Plays a prepared script of reads, sends, waits and closes against each TCP client that connects
 * on loopback. The builder methods append steps to script_, start launches the thread, and serve
 * accepts one connection at a time and has play run the script from its first step. The thread
 * reads script_ without a lock, so all steps must be added before start. Received bytes, counters
 * and the release and stop flags are shared under mutex_, with changed_ waking both the test and a
 * waiting step.
 */
#include "testing/ScriptedTcpPeer.h"

#include "servers/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace testkit {

namespace {

// Waits until `fd` is readable or the wake-up pipe fires; false when woken to stop.
bool waitReadable(int fd, int wakeup)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeup, POLLIN, 0}};
    // A signal that interrupts poll is no reason to stop, so the wait starts over; other errors
    // count as a stop.
    while (::poll(fds, 2, -1) < 0) {
        if (errno != EINTR) return false;
    }
    // The wake-up wins when both are ready. A hangup on fd also returns true, leaving it to the
    // following recv to report the end.
    return (fds[1].revents & POLLIN) == 0;
}

}  // namespace

ScriptedTcpPeer::ScriptedTcpPeer(Family family) : family_(family)
{
    listener_ = LoopbackListener::open(family == Family::IPv6, port_);
    if (::pipe2(wakeup_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

ScriptedTcpPeer::~ScriptedTcpPeer()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a step waiting for release cannot miss it between testing
        // its condition and going to sleep.
        stopping_ = true;
    }
    changed_.notify_all();
    // The byte is never read back, so the pipe stays readable and each later waitReadable returns
    // false at once.
    if (::write(wakeup_[1], "x", 1) < 0) { /* the thread also sees stopping_ */ }
    // The thread uses all these descriptors, so it has to end before they are closed.
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    ::close(wakeup_[0]);
    ::close(wakeup_[1]);
}

ScriptedTcpPeer& ScriptedTcpPeer::readExactly(std::size_t count)
{
    script_.push_back({Step::Read, count, {}});
    return *this;
}

ScriptedTcpPeer& ScriptedTcpPeer::send(std::string bytes)
{
    script_.push_back({Step::Send, 0, std::move(bytes)});
    return *this;
}

ScriptedTcpPeer& ScriptedTcpPeer::waitForRelease()
{
    script_.push_back({Step::WaitRelease, 0, {}});
    return *this;
}

ScriptedTcpPeer& ScriptedTcpPeer::close()
{
    script_.push_back({Step::Close, 0, {}});
    return *this;
}

ScriptedTcpPeer& ScriptedTcpPeer::reset()
{
    script_.push_back({Step::Reset, 0, {}});
    return *this;
}

ScriptedTcpPeer& ScriptedTcpPeer::readUntilClosed()
{
    script_.push_back({Step::ReadToEnd, 0, {}});
    return *this;
}

void ScriptedTcpPeer::start()
{
    thread_ = std::thread([this] { serve(); });
}

void ScriptedTcpPeer::release()
{
    {
        std::lock_guard lock(mutex_);
        // Nothing here sets this back: one release also lets through later waiting steps,
        // including those of later connections.
        released_ = true;
    }
    changed_.notify_all();
}

std::string ScriptedTcpPeer::host() const
{
    return family_ == Family::IPv6 ? "::1" : "127.0.0.1";
}

std::string ScriptedTcpPeer::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

bool ScriptedTcpPeer::waitForReceived(std::size_t count, int boundMs)
{
    std::unique_lock lock(mutex_);
    // received_ runs on across connections, so count is a total since the start and not per
    // connection.
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs),
                             [&] { return received_.size() >= count; });
}

bool ScriptedTcpPeer::waitForFinishedConnections(int count, int boundMs)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs),
                             [&] { return finished_ >= count; });
}

int ScriptedTcpPeer::acceptedConnections() const
{
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::uint16_t ScriptedTcpPeer::unusedPort()
{
    std::uint16_t port = 0;
    int fd = LoopbackListener::open(false, port);
    ::close(fd);  // nothing listens there any more; the kernel does not hand it out again at once
    return port;
}

void ScriptedTcpPeer::serve()
{
    while (waitReadable(listener_, wakeup_[0])) {
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        {
            std::lock_guard lock(mutex_);
            ++accepted_;
        }
        play(connection);
        {
            std::lock_guard lock(mutex_);
            // Counted after play has closed the socket, so a waiter that sees the number knows the
            // peer's side is closed.
            ++finished_;
        }
        changed_.notify_all();
    }
}

void ScriptedTcpPeer::play(int connection)
{
    bool open = true;
    for (const Step& step : script_) {
        if (!open) break;
        switch (step.kind) {
        case Step::Read:
            open = readStep(connection, step.count);
            break;
        case Step::ReadToEnd:
            // SIZE_MAX is never counted down, so this returns only when the client closes, the
            // read fails or the peer is stopped.
            readStep(connection, SIZE_MAX);
            open = false;
            break;
        case Step::Send:
            // MSG_NOSIGNAL turns a write to a vanished client into an error instead of a SIGPIPE
            // that would end the test process. A failed or partial send ends the script.
            open = ::send(connection, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(step.bytes.size());
            break;
        case Step::WaitRelease: {
            std::unique_lock lock(mutex_);
            // changed_ also fires for received data, hence the condition; stopping_ is included so
            // the destructor's join cannot hang here.
            changed_.wait(lock, [&] { return released_ || stopping_; });
            open = !stopping_;
            break;
        }
        case Step::Reset: {
            // Lingering switched on with a zero timeout makes the close below send a reset instead
            // of an orderly end.
            linger hard{1, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            open = false;
            break;
        }
        case Step::Close:
            open = false;
            break;
        }
    }
    if (open) {
        // End of script with the connection still open: stall until the client goes or we stop.
        readStep(connection, SIZE_MAX);
    }
    ::close(connection);
}

bool ScriptedTcpPeer::readStep(int connection, std::size_t count)
{
    char buffer[4096];
    while (count > 0) {
        if (!waitReadable(connection, wakeup_[0])) return false;
        // Never takes more than the step asked for, leaving the rest in the socket for the next
        // step: a count of 5000 asks for at most 4096 bytes, then, if all came, 904.
        ssize_t n = ::recv(connection, buffer, std::min(count, sizeof buffer), 0);
        if (n <= 0) return false;
        appendReceived(buffer, static_cast<std::size_t>(n));
        if (count != SIZE_MAX) count -= static_cast<std::size_t>(n);
    }
    return true;
}

void ScriptedTcpPeer::appendReceived(const char* data, std::size_t size)
{
    {
        std::lock_guard lock(mutex_);
        received_.append(data, size);
    }
    changed_.notify_all();
}

}  // namespace testkit
