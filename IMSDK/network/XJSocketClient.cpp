/*
 * Drives one asynchronous socket as a framed command stream. Requests are serialised, written
 * under a running tag and reported once written. Reading alternates between a fixed-size head and
 * the body length computed from it, then deciphers, parses and hands on the command. With
 * auto-read on, the first login request on a connection starts this loop and each finished body
 * asks for the next head; with it off, the owner must call read() for each command. Connection
 * results reach the listener through the socket's callbacks, or through a queued report when the
 * socket refuses the attempt.
 */
#include "IMSDK/network/XJSocketClient.h"

#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJConst.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/ConsoleLog.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"

std::shared_ptr<XJSocketClient> XJSocketClient::create() {
    std::shared_ptr<XJSocketClient> client(new XJSocketClient());
    // The socket needs its delegate as a shared pointer, which exists only after construction;
    // hence the private constructor and this factory.
    client->socket_ = oskit::AsyncSocket::create(client);
    return client;
}

bool XJSocketClient::isConnected() const {
    return socket_->isConnected();
}

void XJSocketClient::connectServer(const std::shared_ptr<XJServerInfo>& server) {
    const std::string address = server ? server->ip().value_or(std::string()) : std::string();
    const uint64_t port = server ? server->port() : 0;
    // A null server ends here too, and the listener gets no callback.
    if (address.empty() && port == 0) {
        return;
    }
    const auto port16 = static_cast<uint16_t>(port & 0xFFFF);
    lastError_.reset();
    readForeignFrame_ = false;
    // Read before the attempt, so that a refusal caused by an existing connection can be told from
    // one caused by an unusable host.
    const bool wasBusy = !socket_->isDisconnected();
    const std::string host = getProperIPWithAddress_port(address, port16);
    if (socket_->connectToHost_onPort_withTimeout(host, port16, CONNECT_TIMEOUT_SECONDS)) {
        return;
    }
    if (wasBusy) {
        // A connection is open or being made: it serves the caller (a login right after a
        // logout whose close is still pending).
        if (auto listener = connectionListener_.lock()) {
            listener->onConnect(true);
        }
        return;
    }
    reportConnectRefused();
}

void XJSocketClient::reportConnectRefused() {
    XJLog::warningWithTag_andInfo(TAG(), "connect refused: no usable host");
    lastError_ = oskit::AsyncSocketError{oskit::AsyncSocketError::Kind::ConnectFailed, 0, "no usable host"};
    // Reported like any failed attempt, and after the caller has returned, as the socket would.
    oskit::MainQueue::async([weakSelf = weak_from_this()] {
        // The client may be gone by the time the queue runs this; the weak pointer keeps the
        // report from prolonging its life.
        if (auto self = weakSelf.lock()) {
            if (auto listener = self->connectionListener_.lock()) {
                listener->onLostConnection();
            }
        }
    });
}

std::string XJSocketClient::getProperIPWithAddress_port(const std::string& address, uint32_t port) {
    std::string error;
    const auto addresses = oskit::AsyncSocket::lookupHost_port(address, static_cast<uint16_t>(port), &error);
    if (addresses.empty() && !error.empty()) {
        oskit::ConsoleLog::write("");
    }
    std::optional<std::string> ipv6;
    // There is no early exit, so later IPv6 results replace earlier ones: from v4, v6a, v6b the
    // host of v6b is returned, and from v4 alone the address as given.
    for (const auto& resolved : addresses) {
        if (oskit::AsyncSocket::isIPv6Address(resolved)) {
            ipv6 = oskit::AsyncSocket::hostFromAddress(resolved);
        }
    }
    return ipv6.value_or(address);
}

void XJSocketClient::sendRequest(const std::shared_ptr<XJRequest>& request) {
    // An unsent request uses up its number too. The gap does no harm, since tags serve only as
    // keys for matching completions.
    const int64_t tag = sendTag_++;
    const XJDataBuffer frame = request->toBuffer();
    if (frame.getBufferLength() == 0) {
        // No key for the session's cipher: better unsent (and timed out) than sent in the clear.
        XJLog::errorWithTag_andInfo(TAG(), "cannot encipher the body; not sent");
        return;
    }
    // Stored before the write is issued, so that its completion finds the request.
    sendTagRequestDict_[tag] = request;
    const auto& bytes = frame.toBytes();
    socket_->writeData_withTimeout_tag(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                       oskit::AsyncSocket::NoTimeout, tag);
    // Only the first login on a connection starts the loop. A second head read queued beside the
    // running one could take the first bytes of a body for a head.
    if (request->getCmdCode() == XJCmdCode::CMD_LGN() && isAutoRead_ && !loginSend_) {
        read();
        loginSend_ = true;
    }
}

void XJSocketClient::read() {
    socket_->readDataToLength_withTimeout_tag(XJCmdHead::BufferLength(), oskit::AsyncSocket::NoTimeout,
                                              HeadResponseTag());
}

void XJSocketClient::stop() {
    socket_->disconnect();
}

void XJSocketClient::socket_didConnectToHost_port(oskit::AsyncSocket&, const std::string&, std::uint16_t) {
    if (auto listener = connectionListener_.lock()) {
        listener->onConnect(true);
    }
}

void XJSocketClient::socket_didWriteDataWithTag(oskit::AsyncSocket&, std::int64_t tag) {
    const auto found = sendTagRequestDict_.find(tag);
    if (found == sendTagRequestDict_.end()) {
        return;
    }
    const auto request = found->second;
    // Removed before the listener runs, so a completion is reported once and the map no longer
    // holds the request.
    sendTagRequestDict_.erase(found);
    if (request->getCmdCode() == XJCmdCode::CMD_RCM()) {
        OSKIT_LOG_INFO("socket:didWriteData:\n%s", request->description().c_str());
    }
    if (XJLog::LOG_DEBUG()) {  // the description is made only for a log that writes it
        XJLog::i_andInfo("-[XJSocketClient socket:didWriteDataWithTag:]", request->description());
    }
    if (auto listener = eventListener_.lock()) {
        listener->onCmdSendOK(request);
    }
}

void XJSocketClient::socket_didReadData_withTag(oskit::AsyncSocket&, const std::vector<std::uint8_t>& data,
                                                std::int64_t tag) {
    if (tag == HeadResponseTag()) {
        didReadHead(data);
    } else if (tag == BodyResponseTag()) {
        didReadBody(data);
    }
}

std::optional<std::size_t> XJSocketClient::bodyLengthOf(const XJCmdHead& head) {
    // The announced length includes the head. With a 16-byte head, a cmdLength of 116 leaves a
    // body of 100, while 16 leaves 0 and is refused. Widening to 64 bits first keeps the
    // subtraction from wrapping on small values.
    const int64_t bodyLength = int64_t{head.cmdLength()} - XJCmdHead::BufferLength();
    // Every body holds at least its final line end, and nothing sane is larger than the cap.
    if (bodyLength <= 0 || head.cmdLength() > MAX_CMD_LENGTH) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(bodyLength);
}

void XJSocketClient::didReadHead(const std::vector<std::uint8_t>& data) {
    const auto head = XJCmdHead::fromBuffer(XJDataBuffer(XJDataBuffer::Bytes(data.begin(), data.end())));
    const auto bodyLength = bodyLengthOf(*head);
    if (!bodyLength) {
        XJLog::errorWithTag_andInfo(TAG(), "bad cmdLength " + std::to_string(head->cmdLength()) + ", closing");
        // Set before the stop, so that a listener told of the lost connection can already see why.
        readForeignFrame_ = true;
        stop();  // the stream cannot be trusted any further
        return;
    }
    // The head waits here for its body. readTag_ advances only when a body is consumed, so a head
    // left over from a cut connection is overwritten by the next one.
    readTagResponseDict_[readTag_] = head;
    socket_->readDataToLength_withTimeout_tag(*bodyLength, oskit::AsyncSocket::NoTimeout, BodyResponseTag());
}

void XJSocketClient::didReadBody(const std::vector<std::uint8_t>& data) {
    const auto found = readTagResponseDict_.find(readTag_);
    if (found != readTagResponseDict_.end()) {
        const auto head = found->second;
        // The entry and the counter are settled before the command is handed on, so the consumer's
        // work cannot disturb the pairing of the next head and body.
        readTagResponseDict_.erase(found);
        ++readTag_;
        handOn(readCommand(head, std::string(data.begin(), data.end())));
    }
    // Asked for only after the command has been handled, which keeps commands in order and one
    // read outstanding in the loop. This also runs after a dropped command, so one bad body does
    // not end the loop.
    if (isAutoRead_) {
        read();
    }
}

// The body is handed along, never copied: a frame costs a small multiple of its size.
std::shared_ptr<XJResponse> XJSocketClient::readCommand(const std::shared_ptr<XJCmdHead>& head, std::string body) {
    auto plain = XJEncryptUtil::decryptData_withXJCmdHead(std::move(body), *head);
    if (!plain) {
        OSKIT_LOG_INFO("socket:didReadData null");
        return nullptr;
    }
    auto reply = std::make_shared<XJResponse>(head);
    // A parse failure costs only this command: the whole announced body has already been taken
    // from the stream, so the next read still begins at a head.
    try {
        reply->parseBodyBuffer_atOffset(XJDataBuffer(std::move(*plain)), 0);
    } catch (const std::exception& exception) {
        XJLog::errorWithTag_andInfo(TAG(), std::string("command dropped: ") + exception.what());
        return nullptr;
    }
    if (XJLog::LOG_DEBUG()) {  // the description is made only for a log that writes it
        XJLog::i_andInfo("-[XJSocketClient socket:didReadData:withTag:]", reply->description());
    }
    if (reply->getCmdCode() == XJCmdCode::CMD_RCM()) {
        OSKIT_LOG_INFO("socket:didReadData:\n%s\n", reply->description().c_str());
    }
    return reply;
}

void XJSocketClient::handOn(const std::shared_ptr<XJResponse>& reply) {
    if (!reply) {
        return;
    }
    // A command whose handling fails is dropped; the loop goes on.
    try {
        if (auto consumer = cmdResponse_.lock()) {
            consumer->process(reply);
        }
    } catch (const std::exception& exception) {
        XJLog::errorWithTag_andInfo(TAG(), std::string("command dropped: ") + exception.what());
    }
}

void XJSocketClient::socketDidDisconnect_withError(oskit::AsyncSocket&, const std::optional<oskit::AsyncSocketError>& error) {
    // Lets the login on the next connection start its own read loop.
    loginSend_ = false;
    // Stored before the listener is called, so that it can ask lastError() for the reason.
    lastError_ = error;
    if (auto listener = connectionListener_.lock()) {
        listener->onLostConnection();
    }
}
