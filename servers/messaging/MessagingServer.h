#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "servers/messaging/MessagingFrame.h"

namespace testkit {

// A messaging server on loopback: it reads the client's frames (plain, AES-256 or SM4), records
// them, and answers as it is scripted: a reply to a code, silence, or a close; a frame of a code
// without a script goes to the handler, when one is set, which answers per connection (the
// company server's sessions). Tests push notices and raw bytes at any time. It serves any number
// of connections, on a thread of its own.
class MessagingServer {
public:
    enum class Family { IPv4, IPv6 };

    // What follows a scripted answer: the connection stays open, is closed, or is reset.
    enum class Ending { Open, Close, Reset };
    // The bytes a scripted answer sends for a request: frames, cut frames or any other bytes.
    using Answer = std::function<std::string(const MessagingFrame& request)>;

    // How the server reacts to a command of some code.
    struct Reaction {
        enum Kind { Reply, Silent, Close, Scripted } kind = Silent;
        MessagingFrame reply;  // its cmdOrder is the request's; its code the request's when 0
        Answer answer;
        Ending ending = Ending::Open;
    };

    // Listens at the given port, or a free one when it is 0.
    explicit MessagingServer(Family family = Family::IPv4, uint16_t port = 0);
    ~MessagingServer();
    MessagingServer(const MessagingServer&) = delete;
    MessagingServer& operator=(const MessagingServer&) = delete;

    // Settings of the session: the fixed key (default: the client's setting), the session token
    // that keys the bodies (none: the fixed key), and how the server enciphers what it sends.
    void setFixedKey(std::string key);
    std::string fixedKey() const;
    void setToken(std::optional<std::string> token);
    void setSendEncryptType(uint8_t type);

    // Receives, on the serving thread, every frame whose code has no script, with the id of its
    // connection; and the id of every connection that ends. Set both before start().
    using Handler = std::function<void(int connectionId, const MessagingFrame& request)>;
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    void setClosedHandler(std::function<void(int connectionId)> closed) { closed_ = std::move(closed); }
    // The session of one connection: the token that keys what it sends and receives from now on,
    // and how its frames are enciphered (the defaults are the settings above).
    void setConnectionKey(int connectionId, std::optional<std::string> token, uint8_t encryptType);
    // Sends a frame on one connection under its key; false when the connection is gone.
    bool sendFrameTo(int connectionId, MessagingFrame frame);
    // Ends one connection; the closed handler hears of it.
    void closeConnectionById(int connectionId);

    // Scripts. A code without a script goes to the handler, or is received silently.
    void replyTo(int16_t code, MessagingFrame reply);
    void silentOn(int16_t code);
    void closeOn(int16_t code);
    void answerWith(int16_t code, Answer answer, Ending ending = Ending::Open);

    void start();
    std::string host() const;
    uint16_t port() const { return port_; }

    // Sends to every open connection; a frame with protocolVer 0 gets a random one.
    void pushFrame(MessagingFrame frame);
    void pushRaw(const std::string& bytes);
    void closeConnections();

    std::vector<MessagingFrame> received() const;
    std::vector<MessagingFrame> receivedWithCode(int16_t code) const;
    int acceptedConnections() const;
    int openConnections() const;
    // Bounded waits on the server's progress (real time; the client side is driven by the test).
    bool waitForReceived(std::size_t count, int boundMs = 5000) const;
    bool waitForConnections(int accepted, int boundMs = 5000) const;
    // Until every request received so far has been answered (or found to need no answer), so
    // that a frame pushed next reaches the client after those answers.
    bool waitUntilAnswered(int boundMs = 5000) const;

private:
    struct Connection {
        int fd;
        int id;
        std::string inbox;
        bool keyed = false;  // the session's own key below, not the server's
        std::optional<std::string> token;
        uint8_t encryptType = 0;
    };

    void serve();
    void acceptOne();
    // False when the connection is to be closed.
    bool readFrom(Connection& connection);
    bool handleFrames(Connection& connection);
    // False when the connection is to be closed. Scripted answers join `replies`; what is sent
    // another way (a close, the handler's frames) first sends them.
    bool react(const Connection& connection, const MessagingFrame& request, std::string& replies);
    void sendTo(int fd, const std::string& bytes);
    void sendReplies(int fd, std::string& replies);
    std::string encoded(MessagingFrame frame) const;
    void closeConnection(int fd);
    // The token that keys a connection's frames.
    std::optional<std::string> tokenOf(int fd) const;

    Family family_;
    int listener_ = -1;
    int wakeup_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::string fixedKey_;
    std::optional<std::string> token_;
    uint8_t sendEncryptType_ = 0;
    std::map<int16_t, Reaction> reactions_;
    std::map<int, Connection> connections_;
    std::vector<MessagingFrame> received_;
    std::size_t answered_ = 0;
    int accepted_ = 0;
    int lastConnectionId_ = 0;
    Handler handler_;
    std::function<void(int)> closed_;
    bool stopping_ = false;
    std::mutex writeMutex_;
};

}  // namespace testkit
