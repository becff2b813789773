#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// A TCP server on loopback that plays a fixed script on every connection it accepts, one
// connection at a time, on a thread of its own. Clients under test talk to it over real sockets.
class ScriptedTcpPeer {
public:
    enum class Family { IPv4, IPv6 };

    explicit ScriptedTcpPeer(Family family = Family::IPv4);
    ~ScriptedTcpPeer();
    ScriptedTcpPeer(const ScriptedTcpPeer&) = delete;
    ScriptedTcpPeer& operator=(const ScriptedTcpPeer&) = delete;

    // Script steps, played in order on each accepted connection. Add them before start().
    ScriptedTcpPeer& readExactly(std::size_t count);
    ScriptedTcpPeer& send(std::string bytes);
    ScriptedTcpPeer& waitForRelease();  // holds until release() is called (a frame cut in two)
    ScriptedTcpPeer& close();           // orderly close
    ScriptedTcpPeer& reset();           // close with RST
    ScriptedTcpPeer& readUntilClosed(); // reads everything until the client closes

    void start();
    void release();

    std::string host() const;
    std::uint16_t port() const { return port_; }

    // Everything read from clients so far, all connections together.
    std::string received() const;
    // Waits, bounded, until at least `count` bytes have been read or the script has ended.
    bool waitForReceived(std::size_t count, int boundMs = 5000);
    // Waits, bounded, until `count` connections have played their script to its end.
    bool waitForFinishedConnections(int count, int boundMs = 5000);
    int acceptedConnections() const;

    // A loopback port with nothing listening on it: a connect there is refused.
    static std::uint16_t unusedPort();

private:
    struct Step {
        enum Kind { Read, Send, WaitRelease, Close, Reset, ReadToEnd } kind;
        std::size_t count = 0;
        std::string bytes;
    };

    void serve();
    void play(int connection);
    bool readStep(int connection, std::size_t count);
    void appendReceived(const char* data, std::size_t size);

    Family family_;
    int listener_ = -1;
    int wakeup_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::vector<Step> script_;
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string received_;
    int accepted_ = 0;
    int finished_ = 0;
    bool released_ = false;
    bool stopping_ = false;
};

}  // namespace testkit
