/*
 * Runs a scripted messaging server on one thread that polls the listener, a wake-up pipe and the
 * open connections. Bytes read from a connection gather in its inbox, complete frames are
 * deciphered and recorded, and each is then answered by the script for its code or passed to the
 * handler. Other threads change scripts and keys, push frames and wait for progress: mutex_ guards
 * that shared state and changed_ announces it, while writeMutex_ keeps sends apart. Other threads
 * merely shut connections down; while the serving thread runs, it alone erases and closes them.
 */
#include "servers/messaging/MessagingServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <stdexcept>

#include "IMSDK/utilites/DES3Util.h"
#include "servers/LoopbackListener.h"

namespace testkit {

namespace {

// Large enough for any command; a head announcing more is a broken stream.
constexpr int32_t MAX_FRAME = 64 * 1024 * 1024;

// The remainder is 0 to 254, so the result is 1 to 255. Zero is left out because in a frame it
// means that no version has been chosen yet.
uint8_t randomNonZeroByte() {
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<uint8_t>(1 + generator() % 255);
}

}  // namespace

// The listener is opened here rather than in start(), so port_ is settled before the thread runs.
MessagingServer::MessagingServer(Family family, uint16_t port) : family_(family), fixedKey_(DES3Util::fixedKey()) {
    listener_ = LoopbackListener::open(family == Family::IPv6, port_, port);
    if (::pipe2(wakeup_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

MessagingServer::~MessagingServer() {
    {
        // Must be set before the byte is written to the pipe: otherwise the thread could drain the
        // byte, find stopping_ still false and poll again without end.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // A send blocked on a client that no longer reads returns, so the thread can end.
    closeConnections();
    if (::write(wakeup_[1], "x", 1) < 0) { /* the thread also sees stopping_ */ }
    // Not joinable when start() was never called.
    if (thread_.joinable()) thread_.join();
    // Descriptors are closed after the join, since until then the thread may still poll or read
    // them.
    for (const auto& [fd, connection] : connections_) ::close(fd);
    ::close(listener_);
    ::close(wakeup_[0]);
    ::close(wakeup_[1]);
}

// Applies from the next frame on, as the key is read anew for each frame decoded or encoded.
void MessagingServer::setFixedKey(std::string key) {
    std::lock_guard lock(mutex_);
    fixedKey_ = std::move(key);
}

std::string MessagingServer::fixedKey() const {
    std::lock_guard lock(mutex_);
    return fixedKey_;
}

void MessagingServer::setToken(std::optional<std::string> token) {
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

void MessagingServer::setSendEncryptType(uint8_t type) {
    std::lock_guard lock(mutex_);
    sendEncryptType_ = type;
}

// Starts from a fresh Reaction, so an answer or ending left by an earlier script for this code is
// dropped.
void MessagingServer::replyTo(int16_t code, MessagingFrame reply) {
    std::lock_guard lock(mutex_);
    Reaction& reaction = reactions_[code] = Reaction{};
    reaction.kind = Reaction::Reply;
    reaction.reply = std::move(reply);
}

// Differs from having no script: the frame is still recorded and counted as answered, but does not
// reach the handler.
void MessagingServer::silentOn(int16_t code) {
    std::lock_guard lock(mutex_);
    reactions_[code] = Reaction{};  // a reaction is silent unless told otherwise
}

void MessagingServer::closeOn(int16_t code) {
    std::lock_guard lock(mutex_);
    Reaction& reaction = reactions_[code] = Reaction{};
    reaction.kind = Reaction::Close;
}

void MessagingServer::answerWith(int16_t code, Answer answer, Ending ending) {
    std::lock_guard lock(mutex_);
    reactions_[code] = {Reaction::Scripted, {}, std::move(answer), ending};
}

// Call it once; assigning over a std::thread that is still joinable terminates the process.
void MessagingServer::start() {
    thread_ = std::thread([this] { serve(); });
}

std::string MessagingServer::host() const {
    return family_ == Family::IPv6 ? "::1" : "127.0.0.1";
}

void MessagingServer::serve() {
    while (true) {
        // Slots 0 and 1 are fixed, so connections begin at index 2. The list is rebuilt each
        // round, which is how new and ended connections are noticed.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}, {wakeup_[0], POLLIN, 0}};
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            for (const auto& [fd, connection] : connections_) fds.push_back({fd, POLLIN, 0});
        }
        // Waits without a time limit, hence the pipe. A signal that interrupts the wait is no
        // error.
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) {
            char drain[64];
            if (::read(wakeup_[0], drain, sizeof drain) < 0) { /* nothing to drain */ }
        }
        // Accepting before any connection is closed in this round means a new descriptor cannot
        // equal one in `fds` and be taken for it.
        if (fds[0].revents & POLLIN) acceptOne();
        for (std::size_t i = 2; i < fds.size(); ++i) {
            // Also lets hang-ups and errors through, which poll reports unasked; the read then
            // fails and the connection is closed.
            if (!fds[i].revents) continue;
            std::unique_lock lock(mutex_);
            const auto found = connections_.find(fds[i].fd);
            if (found == connections_.end()) continue;
            Connection& connection = found->second;
            // The reference outlives the lock because map entries stay in place when others are
            // added, and erasing happens on this thread.
            lock.unlock();
            if (!readFrom(connection) || !handleFrames(connection)) closeConnection(fds[i].fd);
        }
    }
}

void MessagingServer::acceptOne() {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::lock_guard lock(mutex_);
    Connection& connection = connections_[fd] = Connection{};
    connection.fd = fd;
    // Ids count up from 1 and are not reused, unlike descriptors, so a late call for an ended
    // connection cannot hit its successor.
    connection.id = ++lastConnectionId_;
    ++accepted_;
    changed_.notify_all();
}

// Reads once per round, so poll's report is enough to keep recv from waiting; bytes left over make
// the next poll return at once. A count of 0 is the client's end of stream.
bool MessagingServer::readFrom(Connection& connection) {
    char chunk[65536];
    const ssize_t count = ::recv(connection.fd, chunk, sizeof chunk, 0);
    if (count <= 0) return false;
    connection.inbox.append(chunk, static_cast<std::size_t>(count));
    return true;
}

// The answers to the frames of one read leave in one send; a frame counts as answered once its
// answer is on the wire, so that a test's own frames pushed after it follow it.
bool MessagingServer::handleFrames(Connection& connection) {
    const std::string& inbox = connection.inbox;
    std::string replies;
    std::size_t unsent = 0;
    // Marks how far the inbox is used up; the bytes are erased together after the loop. With 100
    // bytes holding frames of 40 and 50, consumed ends at 90 and the last 10, too short for a
    // head, wait for the next read.
    std::size_t consumed = 0;
    bool open = true;
    while (open && inbox.size() - consumed >= MessagingFrame::HEAD_LENGTH) {
        const std::string head = inbox.substr(consumed, MessagingFrame::HEAD_LENGTH);
        const int32_t length = MessagingFrame::cmdLengthOf(head);
        // Tested before the cast to size_t, where a negative length would turn huge. A bare head
        // is refused too, as even an empty body has its newlines.
        if (length <= static_cast<int32_t>(MessagingFrame::HEAD_LENGTH) || length > MAX_FRAME) {
            open = false;
            break;
        }
        if (inbox.size() - consumed < static_cast<std::size_t>(length)) break;
        MessagingFrame frame = MessagingFrame::decodeHead(head);
        const std::string body = inbox.substr(consumed + MessagingFrame::HEAD_LENGTH, length - MessagingFrame::HEAD_LENGTH);
        consumed += static_cast<std::size_t>(length);
        // Looked up for each frame, since the handler may have set a new key while answering the
        // frame before it in the same read.
        const std::optional<std::string> token = tokenOf(connection.fd);
        std::string fixedKey;
        {
            std::lock_guard lock(mutex_);
            fixedKey = fixedKey_;
        }
        // Such a frame is already consumed but enters neither received_ nor the answered count, so
        // waitUntilAnswered does not wait for it.
        if (!frame.decodeBody(body, token, fixedKey)) continue;  // undecipherable: ignored
        {
            std::lock_guard lock(mutex_);
            received_.push_back(frame);
            changed_.notify_all();
        }
        open = react(connection, frame, replies);
        // Counts silent and closing reactions as well, or answered_ would fall behind received_
        // for good.
        ++unsent;
    }
    connection.inbox.erase(0, consumed);
    // Runs even when the stream turned out broken, so the frames before the break still get their
    // answers.
    sendReplies(connection.fd, replies);
    if (unsent > 0) {
        std::lock_guard lock(mutex_);
        answered_ += unsent;
        changed_.notify_all();
    }
    return open;
}

// A keyed connection without a token yields none, and so the fixed key, even when the server has a
// token.
std::optional<std::string> MessagingServer::tokenOf(int fd) const {
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(fd);
    if (found != connections_.end() && found->second.keyed) return found->second.token;
    return token_;
}

bool MessagingServer::react(const Connection& connection, const MessagingFrame& request, std::string& replies) {
    const int fd = connection.fd;
    Reaction reaction;
    bool scripted = false;
    {
        std::lock_guard lock(mutex_);
        const auto found = reactions_.find(request.cmdCode);
        if (found != reactions_.end()) {
            // Copied so that the answer runs outside the lock and may call the server's own
            // methods; mutex_ is not recursive.
            reaction = found->second;
            scripted = true;
        }
    }
    if (!scripted) {
        // The handler answers on this thread, outside the lock, after what was answered before.
        sendReplies(fd, replies);
        if (handler_) handler_(connection.id, request);
        return true;
    }
    if (reaction.kind == Reaction::Close) {
        sendReplies(fd, replies);
        ::shutdown(fd, SHUT_RDWR);
        // Reports the connection as open because the shutdown makes a later read see the end of
        // the stream, and serve() then closes it.
        return true;
    }
    if (reaction.kind == Reaction::Scripted) {
        replies += reaction.answer(request);
        // An open ending leaves the bytes in the batch; otherwise they must go out before the
        // connection ends.
        if (reaction.ending != Ending::Open) sendReplies(fd, replies);
        if (reaction.ending == Ending::Close) ::shutdown(fd, SHUT_RDWR);
        if (reaction.ending == Ending::Reset) {
            // Closed with a zero linger time, the connection ends with a reset.
            const linger abort{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            // The reset happens when serve() closes the descriptor in response to this false.
            return false;
        }
        return true;
    }
    if (reaction.kind == Reaction::Reply) {
        MessagingFrame reply = reaction.reply;
        // The client's order number is copied so that it can match the reply to its request.
        reply.cmdOrder = request.cmdOrder;
        if (reply.cmdCode == 0) reply.cmdCode = request.cmdCode;
        replies += encoded(std::move(reply));
    }
    return true;
}

// Uses the server-wide token and cipher; sendFrameTo is the one that applies a connection's own.
// Takes the frame by value, so a stored reply keeps protocolVer 0 and gets a new version each
// time.
std::string MessagingServer::encoded(MessagingFrame frame) const {
    std::lock_guard lock(mutex_);
    if (frame.protocolVer == 0) frame.protocolVer = randomNonZeroByte();
    frame.encryptType = sendEncryptType_;
    return frame.encode(token_, fixedKey_);
}

void MessagingServer::sendTo(int fd, const std::string& bytes) {
    // Held for the whole loop, so a frame pushed by a test cannot land inside a reply. It is a
    // separate mutex so that a send stuck on a slow client leaves mutex_ free for
    // closeConnections.
    std::lock_guard lock(writeMutex_);
    for (std::size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // could end the process.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) return;
        sent += static_cast<std::size_t>(count);
    }
}

void MessagingServer::sendReplies(int fd, std::string& replies) {
    if (replies.empty()) return;
    sendTo(fd, replies);
    replies.clear();
}

void MessagingServer::pushFrame(MessagingFrame frame) {
    pushRaw(encoded(std::move(frame)));
}

void MessagingServer::pushRaw(const std::string& bytes) {
    std::vector<int> fds;
    {
        std::lock_guard lock(mutex_);
        // Descriptors are collected first so that the sends run without mutex_.
        for (const auto& [fd, connection] : connections_) fds.push_back(fd);
    }
    for (const int fd : fds) sendTo(fd, bytes);
}

void MessagingServer::closeConnections() {
    std::lock_guard lock(mutex_);
    // The serving thread sees the end of each stream and forgets the connection.
    for (const auto& [fd, connection] : connections_) ::shutdown(fd, SHUT_RDWR);
}

void MessagingServer::closeConnection(int fd) {
    int id = 0;
    {
        // Erasing and closing under one lock keeps closeConnections from shutting down a
        // descriptor number already given to something else.
        std::lock_guard lock(mutex_);
        const auto found = connections_.find(fd);
        if (found != connections_.end()) id = found->second.id;
        connections_.erase(fd);
        ::close(fd);
        changed_.notify_all();
    }
    // Called outside the lock, so the handler may use the server; the connection is already gone
    // by then.
    if (closed_ && id != 0) closed_(id);
}

// An unknown id is ignored. A reply meant to go out under the old key has to be sent before this
// call.
void MessagingServer::setConnectionKey(int connectionId, std::optional<std::string> token, uint8_t encryptType) {
    std::lock_guard lock(mutex_);
    for (auto& [fd, connection] : connections_) {
        if (connection.id != connectionId) continue;
        connection.keyed = true;
        connection.token = std::move(token);
        connection.encryptType = encryptType;
        return;
    }
}

// True means the bytes were handed to sendTo, which reports no failures. False also covers a frame
// that could not be enciphered.
bool MessagingServer::sendFrameTo(int connectionId, MessagingFrame frame) {
    std::string bytes;
    int fd = -1;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [candidate, connection] : connections_) {
            if (connection.id != connectionId) continue;
            fd = candidate;
            if (frame.protocolVer == 0) frame.protocolVer = randomNonZeroByte();
            const bool keyed = connection.keyed;
            frame.encryptType = keyed ? connection.encryptType : sendEncryptType_;
            bytes = frame.encode(keyed ? connection.token : token_, fixedKey_);
            break;
        }
    }
    if (fd < 0 || bytes.empty()) return false;
    sendTo(fd, bytes);
    return true;
}

void MessagingServer::closeConnectionById(int connectionId) {
    std::lock_guard lock(mutex_);
    for (const auto& [fd, connection] : connections_) {
        // The serving thread sees the end of the stream and forgets the connection.
        if (connection.id == connectionId) ::shutdown(fd, SHUT_RDWR);
    }
}

std::vector<MessagingFrame> MessagingServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<MessagingFrame> MessagingServer::receivedWithCode(int16_t code) const {
    std::vector<MessagingFrame> matching;
    // Filters a copy, as received() takes mutex_ itself and must not be called with it held.
    for (const auto& frame : received()) {
        if (frame.cmdCode == code) matching.push_back(frame);
    }
    return matching;
}

int MessagingServer::acceptedConnections() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

// A connection that was shut down still counts until the serving thread has seen its end.
int MessagingServer::openConnections() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(connections_.size());
}

// The condition is tested before waiting, so frames that came earlier count; false means the time
// ran out.
bool MessagingServer::waitForReceived(std::size_t count, int boundMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return received_.size() >= count; });
}

// True at once when nothing has been received, so wait for the expected request with
// waitForReceived first.
bool MessagingServer::waitUntilAnswered(int boundMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return answered_ == received_.size(); });
}

// Counts connections ever accepted, including those that have ended since.
bool MessagingServer::waitForConnections(int accepted, int boundMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return accepted_ >= accepted; });
}

}  // namespace testkit
