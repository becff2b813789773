#pragma once

#include "oskit/foundation/RunLoop.h"
#include "oskit/net/AsyncSocketDelegate.h"
#include "oskit/net/SocketAddress.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace oskit {

// A non-blocking TCP client socket driven by the main run loop. Reads of an exact length and
// tagged writes are queued in order; writes may be queued before the connection is up. Every
// callback runs on the main queue. Operations may be called from any thread: off the main
// thread they are carried over to it, in order.
//
// While a connection is started the socket keeps its delegate alive, until the disconnect report
// has been delivered.
//
// Reads that the bytes already received can serve are delivered one after the other by one loop:
// a read asked for inside a read or write callback joins that loop instead of starting another,
// so a burst of any length costs no stack. The bytes held are bounded: about a megabyte read
// ahead, or exactly what the waiting read asks for when that is more.
//
// Queued writes leave together: one send carries every write waiting, and writes queued inside a
// read callback, or while a WriteBatch lives, wait for the end of that loop or batch. A burst of
// small commands answered frame by frame then costs a system call or two instead of one each.
class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
public:
    static constexpr double NoTimeout = -1;

    // While one lives (main thread only), writes queued on the main thread wait; they are sent when
    // the outermost batch ends. Never hold one across a wait for the peer's answer.
    class WriteBatch {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
    };

    static std::shared_ptr<AsyncSocket> create(std::weak_ptr<AsyncSocketDelegate> delegate);
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // False at once (with the reason in `error`) when the host text is empty or a connection is
    // open or being made; otherwise the outcome follows as a connect or a disconnect report.
    bool connectToHost_onPort_withTimeout(const std::string& host, std::uint16_t port, double timeoutSeconds,
                                          std::string* error = nullptr);
    void writeData_withTimeout_tag(std::vector<std::uint8_t> data, double timeoutSeconds, std::int64_t tag);
    void readDataToLength_withTimeout_tag(std::size_t length, double timeoutSeconds, std::int64_t tag);
    // Closes the connection once the queued writes the system takes at once have gone out (and been
    // reported); the rest, and the queued reads, are dropped without callbacks. The disconnect
    // report follows when a connection had been started.
    void disconnect();

    bool isConnected() const { return state_ == State::Connected; }
    bool isDisconnected() const { return state_ == State::Disconnected; }

    // Synchronous resolution, as the socket's class operations.
    static std::vector<SocketAddress> lookupHost_port(const std::string& host, std::uint16_t port, std::string* error);
    static bool isIPv6Address(const SocketAddress& address) { return address.isIPv6(); }
    static std::string hostFromAddress(const SocketAddress& address) { return address.numericHost(); }

private:
    enum class State { Disconnected, Connecting, Connected };
    struct PendingWrite {
        std::vector<std::uint8_t> data;
        std::size_t offset = 0;
        double timeoutSeconds;
        std::int64_t tag;
        RunLoop::TimerId timer = 0;
    };
    struct PendingRead {
        std::size_t length;
        double timeoutSeconds;
        std::int64_t tag;
        RunLoop::TimerId timer = 0;
    };

    explicit AsyncSocket(std::weak_ptr<AsyncSocketDelegate> delegate);

    void onMainThread(std::function<void()> work);
    void startConnect(const std::string& host, std::uint16_t port, double timeoutSeconds);
    void onResolved(std::uint64_t generation, std::vector<SocketAddress> addresses, const std::string& error);
    void tryNextAddress();
    void onConnectReady();
    void didConnect();
    void onDescriptorReady(unsigned events);
    void receive();
    std::size_t receiveTarget() const;
    void compactInbox();
    std::vector<std::uint8_t> takeFromInbox(std::size_t length);
    void deliverReads();
    void sendQueued();
    bool sendOnce();
    void completeSentWrites(std::size_t sent);
    static bool writesHeld();
    void holdWritesUntilBatchEnds();
    static void sendHeldWrites();
    void armHeadTimers();
    RunLoop::TimerId armTimeout(double seconds, AsyncSocketError::Kind kind, const char* message);
    void updateWatch();
    void closeWithError(std::optional<AsyncSocketError> error);
    void closeDescriptor();
    std::shared_ptr<AsyncSocketDelegate> delegate() const { return delegate_.lock(); }

    std::weak_ptr<AsyncSocketDelegate> delegate_;
    std::shared_ptr<AsyncSocketDelegate> delegateWhileConnected_;
    std::atomic<State> state_{State::Disconnected};
    bool connectionStarted_ = false;
    std::uint64_t generation_ = 0;  // bumped at each close: late results of an old attempt are ignored
    int fd_ = -1;
    std::string host_;
    std::uint16_t port_ = 0;
    std::vector<SocketAddress> addresses_;
    std::size_t nextAddress_ = 0;
    int lastConnectError_ = 0;
    RunLoop::TimerId connectTimer_ = 0;
    std::deque<PendingWrite> writes_;
    std::deque<PendingRead> reads_;
    std::vector<std::uint8_t> inbox_;  // bytes received lie in [inboxStart_, inboxEnd_)
    std::size_t inboxStart_ = 0;
    std::size_t inboxEnd_ = 0;
    bool delivering_ = false;     // a deliverReads loop is running further up the stack
    bool sending_ = false;        // a sendQueued loop is running further up the stack
    bool waitingForBatch_ = false;  // writes wait for the end of the open WriteBatch
    unsigned watchedEvents_ = 0;
};

}  // namespace oskit
