/*
 * Carries a TCP connection that reports to a delegate, with its work done on the main queue's
 * thread. Connecting resolves the host, tries its addresses in turn, then serves the reads and
 * writes queued meanwhile, each kind in the order asked. Incoming bytes gather in one inbox, from
 * which reads of a fixed length are cut; outgoing writes are gathered into joint sends, and held
 * back while a write batch is open. A delegate callback may close the socket, so the code around
 * callbacks compares generation_ before and after, and stops when the connection it served has
 * ended.
 */
#include "oskit/net/AsyncSocket.h"

#include "oskit/foundation/MainQueue.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <mutex>
#include <thread>

namespace oskit {

namespace {

// Bytes read ahead while no read is waiting: enough to notice a closing peer, bounded so that a
// peer cannot fill our memory.
constexpr std::size_t kReadAheadLimit = 1 << 20;
constexpr std::size_t kReceiveChunk = 64 * 1024;
// Writes gathered into one send at most.
constexpr std::size_t kWritesPerSend = 256;

// The open write batches of the main thread, and the sockets whose writes wait for their end.
struct WriteBatches {
    int open = 0;
    std::vector<std::weak_ptr<AsyncSocket>> waiting;
};

WriteBatches& writeBatches()
{
    static WriteBatches batches;
    return batches;
}

// Rounds to the nearest millisecond: 0.0126 s is 12.6, plus 0.5 is 13.1, cut to 13. This holds for
// values from zero up; callers arm no timer for a negative time-out.
std::int64_t toMillis(double seconds)
{
    return static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
}

// True for a literal IPv4 or IPv6 address, which needs no name lookup. The buffer has the size of
// the larger IPv6 form, so either parse fits.
bool isNumericHost(const std::string& host)
{
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

AsyncSocketError systemError(AsyncSocketError::Kind kind, int error)
{
    return {kind, error, std::strerror(error)};
}

}  // namespace

std::shared_ptr<AsyncSocket> AsyncSocket::create(std::weak_ptr<AsyncSocketDelegate> delegate)
{
    // Writing to a connection the peer has closed raises SIGPIPE, which ends the process by
    // default. Ignoring it is a process-wide setting, so it is made once, with the first socket.
    static std::once_flag ignoreSigpipe;
    std::call_once(ignoreSigpipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    return std::shared_ptr<AsyncSocket>(new AsyncSocket(std::move(delegate)));
}

AsyncSocket::AsyncSocket(std::weak_ptr<AsyncSocketDelegate> delegate) : delegate_(std::move(delegate)) {}

// Closes without a report: the report needs shared_from_this(), which no longer works in a
// destructor.
AsyncSocket::~AsyncSocket()
{
    closeDescriptor();
}

std::vector<SocketAddress> AsyncSocket::lookupHost_port(const std::string& host, std::uint16_t port,
                                                        std::string* error)
{
    return SocketAddress::lookup(host, port, error);
}

// On the main thread the work runs before this returns, so a delegate may be called from within
// the public method that was called. From another thread the work is queued and runs later.
void AsyncSocket::onMainThread(std::function<void()> work)
{
    if (MainQueue::isMainThread()) {
        work();
    } else {
        MainQueue::async(std::move(work));
    }
}

bool AsyncSocket::connectToHost_onPort_withTimeout(const std::string& host, std::uint16_t port,
                                                   double timeoutSeconds, std::string* error)
{
    if (host.empty()) {
        if (error) *error = "Invalid host parameter (empty)";
        return false;
    }
    // The exchange lets one caller at a time move from Disconnected to Connecting, whichever
    // threads they are on. True means that the attempt was accepted; its outcome comes through the
    // delegate.
    State expected = State::Disconnected;
    if (!state_.compare_exchange_strong(expected, State::Connecting)) {
        if (error) *error = "Attempting to connect while connected or connecting";
        return false;
    }
    onMainThread([self = shared_from_this(), host, port, timeoutSeconds] {
        self->startConnect(host, port, timeoutSeconds);
    });
    return true;
}

void AsyncSocket::startConnect(const std::string& host, std::uint16_t port, double timeoutSeconds)
{
    connectionStarted_ = true;
    // Held for the whole connection, so that the closing report has its receiver even if the owner
    // lets go of the delegate meanwhile.
    delegateWhileConnected_ = delegate();
    host_ = host;
    port_ = port;
    // This one timer spans the name lookup and all the addresses tried; it is not restarted for
    // each address. A negative time-out means no limit.
    if (timeoutSeconds >= 0) {
        connectTimer_ = armTimeout(timeoutSeconds, AsyncSocketError::Kind::ConnectTimeout, "Attempt to connect to host timed out");
    }
    const std::uint64_t generation = generation_;
    if (isNumericHost(host)) {
        std::string failure;
        auto addresses = SocketAddress::lookup(host, port, &failure);
        onResolved(generation, std::move(addresses), failure);
        return;
    }
    // Name lookups may block for long; they run aside and come back to the main queue.
    std::weak_ptr<AsyncSocket> weakSelf = weak_from_this();
    // The thread holds the socket weakly, so a slow lookup does not keep it alive, and it touches
    // no member: the result is handed over on the main queue.
    std::thread([weakSelf, host, port, generation] {
        std::string failure;
        auto addresses = SocketAddress::lookup(host, port, &failure);
        MainQueue::async([weakSelf, generation, addresses = std::move(addresses), failure]() mutable {
            if (auto self = weakSelf.lock()) self->onResolved(generation, std::move(addresses), failure);
        });
    }).detach();
}

void AsyncSocket::onResolved(std::uint64_t generation, std::vector<SocketAddress> addresses, const std::string& error)
{
    // A lookup cannot be cancelled. One that ends after its connection was closed carries an old
    // generation and is dropped here, even if a new attempt is under way.
    if (generation != generation_ || state_ != State::Connecting) return;
    if (addresses.empty()) {
        closeWithError(AsyncSocketError{AsyncSocketError::Kind::ResolveFailed, 0, error});
        return;
    }
    addresses_ = std::move(addresses);
    nextAddress_ = 0;
    tryNextAddress();
}

// Starts connecting to the next untried address and returns once an attempt succeeds or is
// pending. nextAddress_ moves on before the attempt, so when onConnectReady() calls this again
// after a refusal, it continues with the address that follows.
void AsyncSocket::tryNextAddress()
{
    while (nextAddress_ < addresses_.size()) {
        const SocketAddress& address = addresses_[nextAddress_++];
        // Made anew for each address, since the list may mix IPv4 and IPv6. Non-blocking, because
        // connect, recv and send run on the main thread and must not stall it.
        fd_ = ::socket(address.raw()->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            lastConnectError_ = errno;
            continue;
        }
        int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd_, address.raw(), address.length()) == 0) {
            didConnect();
            return;
        }
        // The attempt goes on in the background; the descriptor turns writable when it has
        // succeeded or failed, and onConnectReady() finds out which.
        if (errno == EINPROGRESS) {
            watchedEvents_ = RunLoop::Writable;
            std::weak_ptr<AsyncSocket> weakSelf = weak_from_this();
            MainQueue::runLoop().watchDescriptor(fd_, watchedEvents_, [weakSelf](unsigned events) {
                if (auto self = weakSelf.lock()) self->onDescriptorReady(events);
            });
            return;
        }
        lastConnectError_ = errno;
        closeDescriptor();
    }
    // Reports the error of the last address that failed, or a refusal if none was recorded.
    closeWithError(systemError(AsyncSocketError::Kind::ConnectFailed, lastConnectError_ ? lastConnectError_ : ECONNREFUSED));
}

// Being writable says only that the attempt is over. SO_ERROR holds its result, with 0 for
// success.
void AsyncSocket::onConnectReady()
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) {
        didConnect();
        return;
    }
    // This address refused; the next one may answer.
    lastConnectError_ = error;
    closeDescriptor();
    tryNextAddress();
}

void AsyncSocket::didConnect()
{
    if (connectTimer_) {
        MainQueue::runLoop().cancel(connectTimer_);
        connectTimer_ = 0;
    }
    // Set before the delegate is told, so that reads and writes asked for in the callback are
    // served at once. They join the queues behind those made while connecting, which keeps the
    // order.
    state_ = State::Connected;
    const std::uint64_t generation = generation_;
    if (auto target = delegate()) target->socket_didConnectToHost_port(*this, host_, port_);
    if (generation != generation_) return;
    armHeadTimers();
    sendQueued();
    if (generation != generation_) return;
    deliverReads();
    if (generation != generation_) return;
    updateWatch();
}

void AsyncSocket::onDescriptorReady(unsigned events)
{
    // An event may still arrive after the descriptor was closed; there is nothing left to serve
    // then.
    if (fd_ < 0) return;
    if (state_ == State::Connecting) {
        onConnectReady();
        return;
    }
    const std::uint64_t generation = generation_;
    // Hangup and error also go to receive(): recv() hands out the bytes still buffered first, and
    // then tells the end of the stream or the error itself.
    if (events & (RunLoop::Readable | RunLoop::Hangup | RunLoop::Error)) {
        receive();
        if (generation != generation_) return;
    }
    if (events & RunLoop::Writable) {
        sendQueued();
        if (generation != generation_) return;
    }
    updateWatch();
}

// Reads until the system has no more bytes or the inbox holds its target, then serves the waiting
// reads.
void AsyncSocket::receive()
{
    compactInbox();
    for (;;) {
        const std::size_t wanted = receiveTarget();
        if (inboxEnd_ >= wanted) break;  // the rest waits in the system until these bytes are served
        if (inbox_.size() < wanted) inbox_.resize(wanted);
        // Never zero here, as the loop stops at the target above, so a count of 0 from recv() can
        // only mean that the peer closed.
        const std::size_t room = std::min(kReceiveChunk, wanted - inboxEnd_);
        const ssize_t count = ::recv(fd_, inbox_.data() + inboxEnd_, room, 0);
        if (count > 0) {
            inboxEnd_ += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (count < 0 && errno == EINTR) continue;
        // The peer closed or the connection failed: hand over what is complete, then report.
        const int error = count < 0 ? errno : 0;
        const std::uint64_t generation = generation_;
        deliverReads();
        if (generation != generation_) return;
        closeWithError(error ? systemError(AsyncSocketError::Kind::IoFailed, error)
                             : AsyncSocketError{AsyncSocketError::Kind::ClosedByPeer, 0, "Socket closed by remote peer"});
        return;
    }
    deliverReads();
}

// The read-ahead, or exactly the waiting read when it asks for more: that read then takes the
// buffer itself instead of a copy.
std::size_t AsyncSocket::receiveTarget() const
{
    return reads_.empty() ? kReadAheadLimit : std::max(reads_.front().length, kReadAheadLimit);
}

// The bytes not yet handed out move to the front of the buffer.
void AsyncSocket::compactInbox()
{
    if (inboxStart_ == 0) return;
    std::copy(inbox_.begin() + static_cast<std::ptrdiff_t>(inboxStart_),
              inbox_.begin() + static_cast<std::ptrdiff_t>(inboxEnd_), inbox_.begin());
    inboxEnd_ -= inboxStart_;
    inboxStart_ = 0;
}

// Cuts the next length bytes from the inbox; the caller has checked that they are there. A read
// above the read-ahead limit that fills the buffer exactly takes the buffer itself: for 3 MiB,
// receive() sized the inbox to 3 MiB, and it is moved out uncopied. Otherwise the bytes are copied
// and the start moves on.
std::vector<std::uint8_t> AsyncSocket::takeFromInbox(std::size_t length)
{
    if (inboxStart_ == 0 && inboxEnd_ == length && inbox_.size() == length && length > kReadAheadLimit) {
        inboxEnd_ = 0;
        return std::exchange(inbox_, {});
    }
    const auto begin = inbox_.begin() + static_cast<std::ptrdiff_t>(inboxStart_);
    std::vector<std::uint8_t> data(begin, begin + static_cast<std::ptrdiff_t>(length));
    inboxStart_ += length;
    if (inboxStart_ == inboxEnd_) inboxStart_ = inboxEnd_ = 0;
    return data;
}

void AsyncSocket::deliverReads()
{
    if (delivering_) return;  // a read asked for inside a callback: the loop below serves it
    // What the callbacks answer leaves together once every read served by the bytes at hand is done;
    // the batch ends after the loop, so a read asked for when an answer is reported is served anew.
    const WriteBatch answers;
    delivering_ = true;
    // Clears the flag on each way out, including the early return below. Declared after the batch,
    // it is destroyed before it, so reads asked for while the batch sends can be delivered.
    struct Delivering {
        bool& flag;
        ~Delivering() { flag = false; }
    } delivering{delivering_};
    const std::uint64_t generation = generation_;
    // Reads are served strictly in order: a long one at the head holds back shorter ones behind
    // it, even if their bytes are here. A read of length 0 is served at once.
    while (state_ == State::Connected && !reads_.empty() && inboxEnd_ - inboxStart_ >= reads_.front().length) {
        // Taken off the queue before the callback, which may append reads of its own.
        PendingRead read = std::move(reads_.front());
        reads_.pop_front();
        if (read.timer) MainQueue::runLoop().cancel(read.timer);
        const std::vector<std::uint8_t> data = takeFromInbox(read.length);
        armHeadTimers();
        if (auto target = delegate()) target->socket_didReadData_withTag(*this, data, read.tag);
        if (generation != generation_) return;
    }
}

void AsyncSocket::sendQueued()
{
    if (sending_) return;  // a write queued inside a callback: the loop below sends it
    sending_ = true;
    struct Sending {
        bool& flag;
        ~Sending() { flag = false; }
    } sending{sending_};
    while (state_ == State::Connected && !writes_.empty() && sendOnce()) {
    }
}

// Offers the queued writes to the system in one call and reports those it took whole. False when
// the rest must wait: the system took less than offered, or the connection ended.
bool AsyncSocket::sendOnce()
{
    iovec pieces[kWritesPerSend];
    std::size_t count = 0;
    std::size_t offered = 0;
    for (auto write = writes_.begin(); write != writes_.end() && count < kWritesPerSend; ++write) {
        const std::size_t remaining = write->data.size() - write->offset;
        // An empty write has nothing to offer, but stays queued and is reported in its turn by
        // completeSentWrites().
        if (remaining == 0) continue;
        pieces[count++] = {write->data.data() + write->offset, remaining};
        offered += remaining;
    }
    std::size_t sent = 0;
    // With nothing but empty writes queued there is no send; they are still completed below, with
    // sent and offered both 0.
    if (count > 0) {
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = count;
        const ssize_t result = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
        if (result < 0) {
            // Nothing was taken. The writes stay queued, and the caller's updateWatch() asks to be
            // told when the descriptor is writable.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return false;
            closeWithError(systemError(AsyncSocketError::Kind::IoFailed, errno));
            return false;
        }
        sent = static_cast<std::size_t>(result);
    }
    const std::uint64_t generation = generation_;
    completeSentWrites(sent);
    return generation == generation_ && sent == offered;
}

// Moves the queued writes past the bytes sent, then reports each finished one, in order.
void AsyncSocket::completeSentWrites(std::size_t sent)
{
    std::size_t finished = 0;
    // With writes of 100, 50 and 200 bytes and 120 sent, the first is finished, the second stands
    // at offset 20 and the loop stops there. Offsets are settled before any callback runs, since
    // callbacks may add to the queue.
    for (PendingWrite& write : writes_) {
        const std::size_t taken = std::min(write.data.size() - write.offset, sent);
        write.offset += taken;
        sent -= taken;
        if (write.offset < write.data.size()) break;
        ++finished;
    }
    const std::uint64_t generation = generation_;
    for (; finished > 0; --finished) {
        const std::int64_t tag = writes_.front().tag;
        if (writes_.front().timer) MainQueue::runLoop().cancel(writes_.front().timer);
        writes_.pop_front();
        armHeadTimers();
        if (auto target = delegate()) target->socket_didWriteDataWithTag(*this, tag);
        if (generation != generation_) return;
    }
}

AsyncSocket::WriteBatch::WriteBatch()
{
    ++writeBatches().open;
}

// Batches nest: the count falls to 0 with the outermost one, and the held writes of all sockets go
// out then.
AsyncSocket::WriteBatch::~WriteBatch()
{
    if (--writeBatches().open == 0) sendHeldWrites();
}

bool AsyncSocket::writesHeld()
{
    return writeBatches().open > 0;
}

void AsyncSocket::holdWritesUntilBatchEnds()
{
    // The flag keeps a socket to one entry in the list, however many writes it queues during the
    // batch.
    if (waitingForBatch_) return;
    waitingForBatch_ = true;
    writeBatches().waiting.push_back(weak_from_this());
}

void AsyncSocket::sendHeldWrites()
{
    // Sending may report writes whose callbacks queue more, in batches of their own.
    while (!writeBatches().waiting.empty()) {
        // The list is swapped out before the walk, because callbacks may add sockets to it; the
        // outer loop picks those up.
        const auto waiting = std::exchange(writeBatches().waiting, {});
        for (const auto& weakSocket : waiting) {
            const auto socket = weakSocket.lock();
            if (!socket) continue;
            // Cleared before sending, so that a callback's write in a new batch can enter the
            // socket again.
            socket->waitingForBatch_ = false;
            socket->sendQueued();
            socket->updateWatch();
        }
    }
}

// A read or write time-out runs from the moment the operation is the next one served.
void AsyncSocket::armHeadTimers()
{
    if (state_ != State::Connected) return;
    if (!writes_.empty() && !writes_.front().timer && writes_.front().timeoutSeconds >= 0) {
        writes_.front().timer = armTimeout(writes_.front().timeoutSeconds, AsyncSocketError::Kind::WriteTimeout, "Write operation timed out");
    }
    if (!reads_.empty() && !reads_.front().timer && reads_.front().timeoutSeconds >= 0) {
        reads_.front().timer = armTimeout(reads_.front().timeoutSeconds, AsyncSocketError::Kind::ReadTimeout, "Read operation timed out");
    }
}

// A time-out ends the whole connection, not just the operation it was armed for. The generation
// check keeps a timer from closing a later connection of the same socket.
RunLoop::TimerId AsyncSocket::armTimeout(double seconds, AsyncSocketError::Kind kind, const char* message)
{
    std::weak_ptr<AsyncSocket> weakSelf = weak_from_this();
    const std::uint64_t generation = generation_;
    return MainQueue::runLoop().schedule(toMillis(seconds), [weakSelf, generation, kind, text = std::string(message)] {
        auto self = weakSelf.lock();
        if (!self || self->generation_ != generation) return;
        self->closeWithError(AsyncSocketError{kind, ETIMEDOUT, text});
    });
}

void AsyncSocket::updateWatch()
{
    if (fd_ < 0 || state_ != State::Connected) return;
    unsigned events = 0;
    // Once the read-ahead is full and no read wants more, the socket stops reading, and TCP's flow
    // control slows the peer down.
    if (inboxEnd_ - inboxStart_ < receiveTarget()) events |= RunLoop::Readable;
    // An idle connection is nearly always writable, so this is watched only while writes wait;
    // otherwise the loop would be woken for nothing.
    if (!writes_.empty()) events |= RunLoop::Writable;
    if (events == watchedEvents_) return;
    watchedEvents_ = events;
    std::weak_ptr<AsyncSocket> weakSelf = weak_from_this();
    MainQueue::runLoop().watchDescriptor(fd_, events, [weakSelf](unsigned ready) {
        if (auto self = weakSelf.lock()) self->onDescriptorReady(ready);
    });
}

void AsyncSocket::writeData_withTimeout_tag(std::vector<std::uint8_t> data, double timeoutSeconds, std::int64_t tag)
{
    onMainThread([self = shared_from_this(), data = std::move(data), timeoutSeconds, tag]() mutable {
        // Dropped without a report. While still connecting, the write stays queued and
        // didConnect() sends it.
        if (self->state_ == State::Disconnected) return;
        self->writes_.push_back({std::move(data), 0, timeoutSeconds, tag});
        if (self->state_ != State::Connected) return;
        self->armHeadTimers();
        if (writesHeld()) {
            self->holdWritesUntilBatchEnds();
            return;
        }
        self->sendQueued();
        self->updateWatch();
    });
}

void AsyncSocket::readDataToLength_withTimeout_tag(std::size_t length, double timeoutSeconds, std::int64_t tag)
{
    onMainThread([self = shared_from_this(), length, timeoutSeconds, tag] {
        if (self->state_ == State::Disconnected) return;
        self->reads_.push_back({length, timeoutSeconds, tag});
        if (self->state_ != State::Connected) return;
        self->armHeadTimers();
        // The bytes may already be in the inbox, with no further event to come for them, so the
        // read is tried right away.
        self->deliverReads();
        self->updateWatch();
    });
}

void AsyncSocket::disconnect()
{
    // Writes waiting for a batch to end were asked for before the close: they still go out.
    onMainThread([self = shared_from_this()] {
        self->sendQueued();
        self->closeWithError(std::nullopt);
    });
}

// Ends the connection and resets the socket for another. No error means that the close was asked
// for by disconnect().
void AsyncSocket::closeWithError(std::optional<AsyncSocketError> error)
{
    // Passes once per connection, so the delegate gets a single closing report even if several
    // causes coincide.
    if (!connectionStarted_) return;
    connectionStarted_ = false;
    // Makes stale the lookups and timers of this connection, and tells the methods still on the
    // call stack to stop.
    ++generation_;
    closeDescriptor();
    RunLoop& loop = MainQueue::runLoop();
    if (connectTimer_) loop.cancel(connectTimer_);
    connectTimer_ = 0;
    for (auto& write : writes_) if (write.timer) loop.cancel(write.timer);
    for (auto& read : reads_) if (read.timer) loop.cancel(read.timer);
    writes_.clear();
    reads_.clear();
    inbox_ = {};
    inboxStart_ = inboxEnd_ = 0;
    addresses_.clear();
    state_ = State::Disconnected;
    // Reported on a later turn of the loop, so that a caller of disconnect() hears of it after it returns.
    auto target = std::move(delegateWhileConnected_);
    // The strong reference keeps the socket alive until its report is made, even if the owner has
    // released it.
    MainQueue::async([self = shared_from_this(), target = std::move(target), error = std::move(error)] {
        if (target) target->socketDidDisconnect_withError(*self, error);
    });
}

void AsyncSocket::closeDescriptor()
{
    if (fd_ < 0) return;
    // Unwatched before closing, since the system may give the same number to the next descriptor
    // opened, and the old watch would then apply to that one.
    MainQueue::runLoop().unwatchDescriptor(fd_);
    ::close(fd_);
    fd_ = -1;
    watchedEvents_ = 0;
}

}  // namespace oskit
