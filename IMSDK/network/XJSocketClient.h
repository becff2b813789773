#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/network/XICmdProcess.h"
#include "IMSDK/network/XIConnectListener.h"
#include "IMSDK/network/XIEventListener.h"
#include "IMSDK/network/XJCmdHead.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"
#include "oskit/net/AsyncSocket.h"

// One TCP connection carrying commands: each request one tagged write, and the read loop that
// reads a 16-byte head, then exactly the body it announces, deciphers and splits it, and hands
// the command on. Every callback runs on the main queue.
//
// Listeners are held weakly: the objects that listen (the socket manager, the file link) own the
// client.
class XJSocketClient : public oskit::AsyncSocketDelegate, public std::enable_shared_from_this<XJSocketClient> {
public:
    // Heads announcing more than this are refused: the connection is dropped, nothing allocated.
    static constexpr int64_t MAX_CMD_LENGTH = 64 * 1024 * 1024;
    static constexpr double CONNECT_TIMEOUT_SECONDS = 10;

    static std::shared_ptr<XJSocketClient> create();

    static std::string TAG() { return "XJSocketClient"; }
    static constexpr int64_t HeadResponseTag() { return 0; }
    static constexpr int64_t BodyResponseTag() { return 1; }

    void setConnectListener(std::weak_ptr<XIConnectListener> listener) { connectionListener_ = std::move(listener); }
    void setEventListener(std::weak_ptr<XIEventListener> listener) { eventListener_ = std::move(listener); }
    void setCmdResponse(std::weak_ptr<XICmdProcess> consumer) { cmdResponse_ = std::move(consumer); }

    bool isConnected() const;
    void connectServer(const std::shared_ptr<XJServerInfo>& server);
    // The last IPv6 address the name resolves to, else the text as given.
    static std::string getProperIPWithAddress_port(const std::string& address, uint32_t port);
    void sendRequest(const std::shared_ptr<XJRequest>& request);
    // Asks for the next head.
    void read();

    // The frame reader. The body length a received head announces; none when the stream cannot
    // be trusted past this head.
    static std::optional<std::size_t> bodyLengthOf(const XJCmdHead& head);
    // The command a received head and body make; none, after a log line, when the body cannot be
    // deciphered, split, or is over the bounds of a command.
    static std::shared_ptr<XJResponse> readCommand(const std::shared_ptr<XJCmdHead>& head, std::string body);
    void stop();

    // What ended the last connection or attempt: none while connected or after a close asked for.
    const std::optional<oskit::AsyncSocketError>& lastError() const { return lastError_; }
    // The last connection closed on a head no command of the protocol has: what answered is no
    // messaging server (a web server, random bytes). Cleared by the next connect.
    bool readForeignFrame() const { return readForeignFrame_; }

    bool isAutoRead() const { return isAutoRead_; }
    void setIsAutoRead(bool on) { isAutoRead_ = on; }

    void socket_didConnectToHost_port(oskit::AsyncSocket& socket, const std::string& host, std::uint16_t port) override;
    void socket_didWriteDataWithTag(oskit::AsyncSocket& socket, std::int64_t tag) override;
    void socket_didReadData_withTag(oskit::AsyncSocket& socket, const std::vector<std::uint8_t>& data,
                                    std::int64_t tag) override;
    void socketDidDisconnect_withError(oskit::AsyncSocket& socket,
                                       const std::optional<oskit::AsyncSocketError>& error) override;

private:
    XJSocketClient() = default;

    void didReadHead(const std::vector<std::uint8_t>& data);
    void didReadBody(const std::vector<std::uint8_t>& data);
    void handOn(const std::shared_ptr<XJResponse>& reply);
    void reportConnectRefused();

    std::shared_ptr<oskit::AsyncSocket> socket_;
    std::optional<oskit::AsyncSocketError> lastError_;
    bool readForeignFrame_ = false;
    std::weak_ptr<XIConnectListener> connectionListener_;
    std::weak_ptr<XIEventListener> eventListener_;
    std::weak_ptr<XICmdProcess> cmdResponse_;
    int64_t sendTag_ = 0;
    int64_t readTag_ = 0;
    std::map<int64_t, std::shared_ptr<XJRequest>> sendTagRequestDict_;
    std::map<int64_t, std::shared_ptr<XJCmdHead>> readTagResponseDict_;
    bool loginSend_ = false;
    bool isAutoRead_ = true;
};
