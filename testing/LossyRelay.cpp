/*
 * Relays UDP datagrams or TCP streams between clients on loopback and one target, adding loss,
 * delay, duplicates, reordering, cuts and outages on request. One thread does all the socket work:
 * it polls, reads, puts what it read in a queue ordered by due time, and sends it on when that
 * time comes. The public class keeps the settings and passes calls to an engine that lives from
 * Start to Stop. Other threads reach the engine only through fields under its mutex and a pipe
 * that wakes the poll.
 */
#include "testing/LossyRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace testkit {

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// More than the largest UDP payload over IPv4, 65507 bytes, so a datagram is read whole.
constexpr size_t kReadSize = 65536;

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Closes with a reset rather than an orderly end.
void closeWithReset(int fd)
{
    // Lingering switched on with a time of zero makes close drop unsent data and send a reset.
    linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd);
}

sockaddr_in loopbackAny()
{
    // The port stays zero, which lets the system choose a free one at bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

uint64_t addressKey(const sockaddr_in& address)
{
    // The address sits above the 16 bits of the port, so two different clients cannot share a key.
    // Both stay in network byte order, as the value is only compared.
    return uint64_t(address.sin_addr.s_addr) << 16 | address.sin_port;
}

}  // namespace

// One run of the relay, with its sockets, queue and thread. Open is called once; the destructor
// ends the thread and closes what was opened, also after an Open that failed halfway.
class LossyRelay::Engine {
public:
    // Each direction has a generator of its own, so the traffic one way does not shift the draws
    // of the other. The same seed gives the same two sequences.
    Engine(Protocol aProtocol, uint64_t aSeed, const sockaddr_in& aTarget)
        : m_protocol(aProtocol), m_target(aTarget), m_rng{std::mt19937_64(aSeed), std::mt19937_64(aSeed ^ 0x9E3779B97F4A7C15ull)}
    {
    }

    ~Engine()
    {
        // The thread must be joined before the sockets are closed, because it uses these maps
        // without a lock. It is not joinable when Open failed before starting it.
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stop = true;
            }
            Wake();
            m_thread.join();
        }
        for (auto& [fd, client] : m_udpClientOfBack)
            ::close(fd);
        for (auto& [id, stream] : m_streams)
            CloseStream(stream, true);
        for (int fd : {m_front, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }

    // The front socket, bound to a free loopback port; 0 on failure.
    uint16_t Open()
    {
        // Non-blocking at both ends: Wake must not hang on a full pipe, and DrainWake reads until
        // nothing is left.
        if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return 0;
        const bool udp = m_protocol == Protocol::kUdp;
        m_front = ::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
        if (m_front < 0)
            return 0;
        sockaddr_in address = loopbackAny();
        socklen_t length = sizeof address;
        // getsockname overwrites the address with the port that bind was given, which becomes the
        // return value.
        if (::bind(m_front, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (!udp && ::listen(m_front, 64) != 0) ||
            ::getsockname(m_front, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return 0;
        setNonBlocking(m_front);
        // Started last, once the sockets it polls are set up.
        m_thread = std::thread([this] { Run(); });
        return ntohs(address.sin_port);
    }

    void SetImpairments(const Impairments& aImpairments)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_impairments = aImpairments;
    }

    void CutTcp()
    {
        // Returns only after the relay's thread has closed the streams. The request may be served
        // before the lock is taken again; the wait tests the flag and then returns at once.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cutRequested = true;
        lock.unlock();
        Wake();
        lock.lock();
        m_cutDone.wait(lock, [this] { return !m_cutRequested; });
    }

    void CutTcpAfter(uint64_t aBytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Arms one cut. The first stream whose own count of bytes, both directions together,
        // reaches this number uses it up.
        m_cutAfter = aBytes;
    }

    void SetLinkDown(bool aDown)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_linkDown = aDown;
        }
        // The thread may be in a poll without a timeout and would not notice the change by itself.
        Wake();
    }

    Counters GetCounters() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counters;
    }

    size_t GetTcpStreamCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_streamCount;
    }

private:
    // What waits for its time: a datagram, a piece of a stream, or the end of a stream.
    struct Held {
        int fd = -1;              // UDP: the socket to send on
        sockaddr_in to{};         // UDP: the client, when sent from the front socket
        bool viaFront = false;    // UDP: sendto through the front socket
        uint64_t streamId = 0;    // TCP: the stream and the side that gets it
        int side = 0;
        bool end = false;         // TCP: the other side ended its stream
        bool cut = false;         // TCP: the stream is closed once these bytes are out
        std::string bytes;
    };

    // Index 0 is the client's side and 1 the target's. What is read from one side goes into the
    // other side's pending bytes, so pending[1] waits for the target's socket.
    struct Stream {
        uint64_t id = 0;
        int fd[2] = {-1, -1};            // 0: the client's connection, 1: the target's
        std::string pending[2];          // released bytes the socket did not take yet
        bool readEnded[2] = {false, false};
        bool endPending[2] = {false, false};
        bool writeEnded[2] = {false, false};
        Clock::time_point lastDue[2];    // keeps the bytes of a direction in order
        uint64_t carried = 0;            // bytes taken in, both directions
        bool cutPending = false;         // closed once the bytes before the cut are out
    };

    void Wake()
    {
        // A failed write is ignored: when the pipe is full, there is already something in it to
        // end the poll.
        const char byte = 0;
        (void)!::write(m_wake[1], &byte, 1);
    }

    void Run()
    {
        std::vector<pollfd> fds;
        while (true) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    return;
            }
            // Done before the link is looked at, so CutTcp also returns while the link is down.
            HandleCutRequest();
            // A stream stalls while the link is down; datagrams are still taken in, to be lost.
            const bool stalled = m_protocol == Protocol::kTcp && LinkDown();
            if (!stalled)
                ReleaseDue();
            // Built anew each round, since sockets come and go and the events wanted of a stream
            // change.
            fds.clear();
            fds.push_back({m_wake[0], POLLIN, 0});
            if (!stalled)
                fds.push_back({m_front, POLLIN, 0});
            for (auto& [fd, client] : m_udpClientOfBack)
                fds.push_back({fd, POLLIN, 0});
            for (auto& [id, stream] : m_streams) {
                if (stalled)
                    break;
                for (int side = 0; side < 2; ++side) {
                    // An ended socket stays readable, and an idle one is nearly always writable.
                    // Asking for those events all the time would end each poll at once and keep
                    // the thread spinning.
                    short events = stream.readEnded[side] ? 0 : POLLIN;
                    if (!stream.pending[side].empty())
                        events |= POLLOUT;
                    fds.push_back({stream.fd[side], events, 0});
                }
            }
            // While stalled only the wake pipe is watched, so the thread sleeps until another
            // thread calls Wake.
            if (::poll(fds.data(), fds.size(), stalled ? -1 : PollTimeout()) < 0 && errno != EINTR)
                return;
            // A stream may be removed while later entries still name its sockets; the lookup by
            // socket then finds nothing. The front socket comes before the streams, so new
            // connections are accepted before this pass closes any stream, and cannot be mistaken
            // for a closed one by a reused number.
            for (const pollfd& entry : fds) {
                if (entry.revents == 0)
                    continue;
                if (entry.fd == m_wake[0])
                    DrainWake();
                else if (entry.fd == m_front)
                    m_protocol == Protocol::kUdp ? ReadFrontDatagrams() : AcceptStreams();
                else if (m_udpClientOfBack.count(entry.fd))
                    ReadBackDatagrams(entry.fd);
                else
                    ServeStreamSocket(entry.fd, entry.revents);
            }
        }
    }

    int PollTimeout() const
    {
        if (m_held.empty())
            return -1;
        // The queue is sorted by time, so its first entry sets the timeout. It is rounded up: 0.4
        // ms becomes 1, where 0 would make the loop spin until the time came. An overdue entry
        // gives 0.
        const auto wait = m_held.begin()->first.first - Clock::now();
        return int(std::max<int64_t>(0, std::chrono::ceil<Millis>(wait).count()));
    }

    void DrainWake()
    {
        // Several wakes may have piled up; one round serves them all.
        char buffer[64];
        while (::read(m_wake[0], buffer, sizeof buffer) > 0) {
        }
    }

    Impairments CurrentImpairments() const
    {
        // A copy, so that one decision works with one set of values even if a test changes them
        // meanwhile.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_impairments;
    }

    bool LinkDown() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_linkDown;
    }

    void Count(uint64_t Counters::*aField, uint64_t aBy = 1)
    {
        // The pointer to member picks the counter, so one locked function serves them all.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_counters.*aField += aBy;
    }

    void Hold(Clock::time_point aDue, Held aHeld)
    {
        // The running number keeps entries of equal time in the order they were held. It also
        // makes each key unique; with the time alone, emplace would drop the second of two.
        m_held.emplace(std::make_pair(aDue, m_nextSequence++), std::move(aHeld));
    }

    // Four draws per datagram whatever the outcome, so that the n-th datagram of a direction
    // always meets the same fate.
    void HoldDatagram(int aDirection, Held aHeld)
    {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto& rng = m_rng[aDirection];
        // Drawn before the settings are read, and in this order, so changing a rate does not shift
        // the later draws.
        const double lossDraw = unit(rng), duplicateDraw = unit(rng), reorderDraw = unit(rng), jitterDraw = unit(rng);
        const Impairments impairments = CurrentImpairments();
        Count(&Counters::received);
        // Draws lie from 0 up to but not including 1, so a rate of 0 loses nothing and a rate of 1
        // loses everything. A link that is down loses the datagram whatever the draw.
        if (lossDraw < impairments.lossRate || LinkDown()) {
            Count(&Counters::dropped);
            return;
        }
        // The jitter only adds to the delay and is cut to whole milliseconds: with jitterMs 20, a
        // draw of 0.37 adds 7.
        auto delay = Millis(impairments.delayMs) + Millis(int64_t(jitterDraw * impairments.jitterMs));
        if (reorderDraw < impairments.reorderRate) {
            // Held back long enough for later datagrams to overtake it: a delay of 40 ms grows by
            // 30. With sparse traffic there may be none that does.
            delay += Millis(10 + impairments.delayMs / 2);
            Count(&Counters::reordered);
        }
        const auto due = Clock::now() + delay;
        if (duplicateDraw < impairments.duplicateRate) {
            Count(&Counters::duplicated);
            // The duplicate takes a copy, so it must be queued before the original is moved away
            // below.
            Hold(due + Millis(1), aHeld);
        }
        Hold(due, std::move(aHeld));
    }

    void ReadFrontDatagrams()
    {
        char buffer[kReadSize];
        while (true) {
            sockaddr_in client{};
            socklen_t length = sizeof client;
            const ssize_t n = ::recvfrom(m_front, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
            // Ends the loop when nothing is left to read. A datagram of length zero is valid and
            // is passed on like others.
            if (n < 0)
                return;
            // Each client has its own socket towards the target, so an answer arriving there shows
            // which client it is for.
            const int back = BackSocketFor(client);
            if (back < 0)
                continue;
            Held held;
            held.fd = back;
            held.bytes.assign(buffer, size_t(n));
            HoldDatagram(0, std::move(held));
        }
    }

    int BackSocketFor(const sockaddr_in& aClient)
    {
        auto found = m_udpBackOfClient.find(addressKey(aClient));
        if (found != m_udpBackOfClient.end())
            return found->second;
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local = loopbackAny();
        // Connecting a UDP socket fixes its peer: send needs no address, and only datagrams from
        // the target are received.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd, reinterpret_cast<const sockaddr*>(&m_target), sizeof m_target) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        setNonBlocking(fd);
        // The two maps mirror each other, one for each direction, and are filled together.
        m_udpBackOfClient[addressKey(aClient)] = fd;
        m_udpClientOfBack[fd] = aClient;
        return fd;
    }

    void ReadBackDatagrams(int aFd)
    {
        char buffer[kReadSize];
        while (true) {
            const ssize_t n = ::recv(aFd, buffer, sizeof buffer, 0);
            if (n < 0)
                return;
            Held held;
            held.fd = m_front;
            held.viaFront = true;
            held.to = m_udpClientOfBack[aFd];
            held.bytes.assign(buffer, size_t(n));
            HoldDatagram(1, std::move(held));
        }
    }

    void AcceptStreams()
    {
        while (true) {
            const int client = ::accept4(m_front, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Both sockets are still blocking here, so the connection is made or refused on the
            // spot. Until then the relay's thread does nothing else. A refusal reaches the client
            // as a reset.
            if (target < 0 || ::connect(target, reinterpret_cast<const sockaddr*>(&m_target), sizeof m_target) != 0) {
                if (target >= 0)
                    ::close(target);
                closeWithReset(client);
                continue;
            }
            setNonBlocking(client);
            setNonBlocking(target);
            Stream stream;
            // Ids begin at 1, because a stream id of 0 marks a held entry as a datagram.
            stream.id = ++m_nextStreamId;
            stream.fd[0] = client;
            stream.fd[1] = target;
            m_streams.emplace(stream.id, std::move(stream));
            UpdateStreamCount();
        }
    }

    Stream* StreamOfSocket(int aFd, int& aSide)
    {
        // Also tells which side the socket is. Null means that the stream was removed earlier in
        // the same round.
        for (auto& [id, stream] : m_streams) {
            for (int side = 0; side < 2; ++side) {
                if (stream.fd[side] == aFd) {
                    aSide = side;
                    return &stream;
                }
            }
        }
        return nullptr;
    }

    void ServeStreamSocket(int aFd, short aEvents)
    {
        int side = 0;
        Stream* stream = StreamOfSocket(aFd, side);
        if (!stream)
            return;
        if (aEvents & POLLOUT)
            Flush(*stream, side);
        if ((aEvents & (POLLIN | POLLHUP | POLLERR)) && !stream->readEnded[side])
            ReadStream(*stream, side);
    }

    void ReadStream(Stream& aStream, int aSide)
    {
        char buffer[kReadSize];
        // One read per round is enough, as poll reports the socket again while bytes remain.
        const ssize_t n = ::recv(aStream.fd[aSide], buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (n < 0) {  // a reset from one side resets the other
            RemoveStream(aStream.id, true);
            return;
        }
        const int other = 1 - aSide;
        const Impairments impairments = CurrentImpairments();
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto due = Clock::now() + Millis(impairments.delayMs) +
                   Millis(int64_t(unit(m_rng[aSide]) * impairments.jitterMs));
        // A piece may not be due before the one ahead of it. If the last is due at 30 ms and
        // jitter puts this one at 24, it waits until 30 too, and the running number in Hold keeps
        // the two in order.
        due = std::max(due, aStream.lastDue[other]);
        aStream.lastDue[other] = due;
        Held held;
        held.streamId = aStream.id;
        held.side = other;
        if (n == 0) {
            // The end is queued like bytes, so it reaches the other side after the data read
            // before it.
            aStream.readEnded[aSide] = true;
            held.end = true;
        } else {
            held.bytes.assign(buffer, PassingBeforeCut(aStream, size_t(n), held.cut));
            Count(&Counters::received);
        }
        Hold(due, std::move(held));
    }

    // How many of the bytes just read pass; where an armed cut falls among them, `aCut` is set
    // and the stream reads nothing more.
    size_t PassingBeforeCut(Stream& aStream, size_t aRead, bool& aCut)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t passing = aRead;
        // With a cut armed at 100, 80 bytes carried and 50 just read, 20 pass and the other 30 are
        // dropped. A stream already past the number passes none.
        aCut = m_cutAfter && aStream.carried + aRead >= *m_cutAfter;
        if (aCut) {
            passing = size_t(*m_cutAfter - std::min(*m_cutAfter, aStream.carried));
            // Disarmed on first use, so the other streams go on uncut.
            m_cutAfter.reset();
            aStream.readEnded[0] = aStream.readEnded[1] = true;
        }
        aStream.carried += passing;
        return passing;
    }

    void Flush(Stream& aStream, int aSide)
    {
        std::string& pending = aStream.pending[aSide];
        while (!pending.empty()) {
            // The socket may take only part; the rest stays pending and poll then waits for
            // POLLOUT. MSG_NOSIGNAL turns a write to a closed peer into an error result instead of
            // a signal that would end the process.
            const ssize_t n = ::send(aStream.fd[aSide], pending.data(), pending.size(), MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            if (n < 0) {
                RemoveStream(aStream.id, true);
                return;
            }
            pending.erase(0, size_t(n));
        }
        // The bytes before the cut may still be pending on the other side; then the close is left
        // to that side's Flush.
        if (aStream.cutPending && aStream.pending[1 - aSide].empty()) {
            RemoveStream(aStream.id, false);
            return;
        }
        // Reached only with nothing pending, so the peer sees the end after the last byte. Only
        // this direction is shut; the other may go on carrying data.
        if (aStream.endPending[aSide] && !aStream.writeEnded[aSide]) {
            ::shutdown(aStream.fd[aSide], SHUT_WR);
            aStream.writeEnded[aSide] = true;
        }
        // With both directions ended nothing more can pass, and the stream is closed without a
        // reset.
        if (aStream.writeEnded[0] && aStream.writeEnded[1])
            RemoveStream(aStream.id, false);
    }

    void ReleaseDue()
    {
        // Read once, so the whole pass works against one moment.
        const auto now = Clock::now();
        while (!m_held.empty() && m_held.begin()->first.first <= now) {
            Held held = std::move(m_held.begin()->second);
            m_held.erase(m_held.begin());
            if (held.streamId != 0)
                ReleaseToStream(held);
            else
                SendDatagram(held);
        }
    }

    void SendDatagram(const Held& aHeld)
    {
        // The results are not looked at: a datagram the system refuses is simply lost, and the
        // counter tells how many were handed to it.
        if (aHeld.viaFront)
            ::sendto(aHeld.fd, aHeld.bytes.data(), aHeld.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&aHeld.to),
                     sizeof aHeld.to);
        else
            ::send(aHeld.fd, aHeld.bytes.data(), aHeld.bytes.size(), 0);
        Count(&Counters::forwarded);
    }

    void ReleaseToStream(const Held& aHeld)
    {
        auto found = m_streams.find(aHeld.streamId);
        // The stream may have been closed while this piece waited; the piece is then dropped and
        // not counted.
        if (found == m_streams.end())
            return;
        Stream& stream = found->second;
        // Only noted here; Flush shuts the direction down once the pending bytes are out.
        if (aHeld.end)
            stream.endPending[aHeld.side] = true;
        else {
            stream.pending[aHeld.side] += aHeld.bytes;
            Count(&Counters::forwarded);
            Count(aHeld.side == 1 ? &Counters::tcpBytesToTarget : &Counters::tcpBytesToClient, aHeld.bytes.size());
        }
        stream.cutPending = stream.cutPending || aHeld.cut;
        // Comes last, since Flush may erase the stream that the reference names.
        Flush(stream, aHeld.side);
    }

    void CloseStream(Stream& aStream, bool aReset)
    {
        for (int fd : aStream.fd) {
            if (fd < 0)
                continue;
            if (aReset)
                closeWithReset(fd);
            else
                ::close(fd);
        }
        // Marked as closed, so a second call would not close numbers the system may have given to
        // other sockets.
        aStream.fd[0] = aStream.fd[1] = -1;
    }

    void RemoveStream(uint64_t aId, bool aReset)
    {
        // Looked up by id, so removing a stream that is already gone does nothing.
        auto found = m_streams.find(aId);
        if (found == m_streams.end())
            return;
        CloseStream(found->second, aReset);
        m_streams.erase(found);
        UpdateStreamCount();
    }

    void UpdateStreamCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The map belongs to the relay's thread; this copy of its size is what other threads may
        // read.
        m_streamCount = m_streams.size();
    }

    void HandleCutRequest()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_cutRequested)
                return;
        }
        // Starts from the first stream each time, because each removal erases it from the map.
        while (!m_streams.empty())
            RemoveStream(m_streams.begin()->first, true);
        // Pieces held for streams go too, while datagrams keep their place in the queue.
        for (auto it = m_held.begin(); it != m_held.end();)
            it = it->second.streamId != 0 ? m_held.erase(it) : std::next(it);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Cleared only after the streams are gone, since CutTcp takes this as the sign that it
            // may return.
            m_cutRequested = false;
        }
        m_cutDone.notify_all();
    }

    const Protocol m_protocol;
    const sockaddr_in m_target;
    std::mt19937_64 m_rng[2];  // 0: towards the target, 1: towards the client
    int m_front = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;

    // Used by the relay's thread only.
    std::map<std::pair<Clock::time_point, uint64_t>, Held> m_held;
    uint64_t m_nextSequence = 0;
    std::map<uint64_t, int> m_udpBackOfClient;
    std::map<int, sockaddr_in> m_udpClientOfBack;
    std::map<uint64_t, Stream> m_streams;
    uint64_t m_nextStreamId = 0;

    mutable std::mutex m_mutex;  // guards what other threads read or ask for
    std::condition_variable m_cutDone;
    Impairments m_impairments;
    Counters m_counters;
    size_t m_streamCount = 0;
    bool m_cutRequested = false;
    // Empty while no cut is armed.
    std::optional<uint64_t> m_cutAfter;
    bool m_linkDown = false;
    bool m_stop = false;
};

LossyRelay::LossyRelay(uint64_t aSeed) : m_seed(aSeed) {}

LossyRelay::~LossyRelay() = default;

uint16_t LossyRelay::Start(Protocol aProtocol, const std::string& aTargetIp, uint16_t aTargetPort)
{
    // A relay that is running refuses a second start; Stop makes way for another.
    if (m_engine)
        return 0;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(aTargetPort);
    // Takes a dotted IPv4 address only; a host name makes the start fail.
    if (::inet_pton(AF_INET, aTargetIp.c_str(), &target.sin_addr) != 1)
        return 0;
    auto engine = std::make_unique<Engine>(aProtocol, m_seed, target);
    // Settings made before the start, or kept from an earlier run, are in place before Open starts
    // the thread.
    engine->SetImpairments(m_impairments);
    engine->SetLinkDown(m_linkDown);
    const uint16_t port = engine->Open();
    // When Open fails, the engine is destroyed on return and closes what it had opened, and Start
    // may be tried again.
    if (port != 0)
        m_engine = std::move(engine);
    return port;
}

void LossyRelay::SetImpairments(const Impairments& aImpairments)
{
    // Kept here as well, so it holds for later starts and not only for the running engine.
    m_impairments = aImpairments;
    if (m_engine)
        m_engine->SetImpairments(aImpairments);
}

void LossyRelay::CutTcp()
{
    if (m_engine)
        m_engine->CutTcp();
}

void LossyRelay::CutTcpAfter(uint64_t aBytes)
{
    // Unlike the impairments, this is not remembered: without a running engine the call does
    // nothing.
    if (m_engine)
        m_engine->CutTcpAfter(aBytes);
}

void LossyRelay::Cut()
{
    // Streams stall with their connections open, while datagrams read during the outage are lost.
    m_linkDown = true;
    if (m_engine)
        m_engine->SetLinkDown(true);
}

void LossyRelay::Heal()
{
    m_linkDown = false;
    // Wakes the thread, which at once releases stream pieces that came due during the outage.
    if (m_engine)
        m_engine->SetLinkDown(false);
}

void LossyRelay::Stop()
{
    // Joins the thread and resets the open streams. The counters go with the engine, so they must
    // be read before this call.
    m_engine.reset();
}

LossyRelay::Counters LossyRelay::GetCounters() const
{
    // Without an engine, a fresh set of counters is returned.
    return m_engine ? m_engine->GetCounters() : Counters{};
}

size_t LossyRelay::GetTcpStreamCount() const
{
    return m_engine ? m_engine->GetTcpStreamCount() : 0;
}

}  // namespace testkit
