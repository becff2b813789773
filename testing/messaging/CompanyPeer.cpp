/*
 * Speaks the messaging protocol as a client over one blocking socket. ask sends a request and
 * waits for the reply with its order number; next looks for a command code among the frames in
 * kept_ and calls readFrame for more, which cuts whole frames out of the bytes in inbox_. signIn
 * stores the token and encryption type that later frames depend on, so it comes before other
 * requests.
 */
#include "testing/messaging/CompanyPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/XJCmdCode.h"

namespace testkit {

// The host must be a dotted IPv4 address, as inet_pton resolves no names.
CompanyPeer::CompanyPeer(const std::string& host, uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host.c_str(), &address.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("connect failed");
    }
}

CompanyPeer::~CompanyPeer() {
    ::close(fd_);
}

MessagingFrame CompanyPeer::frame(int16_t code, std::vector<std::string> params, std::map<std::string, std::string> props,
                                  std::string content) {
    MessagingFrame frame;
    frame.cmdCode = code;
    frame.params = std::move(params);
    for (auto& [key, value] : props) {
        std::string lower;
        // The cast matters: tolower is undefined for negative char values. Keys that differ only
        // in case fall together, and the later in map order wins.
        for (const char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        frame.props[lower] = std::move(value);
    }
    frame.content = std::move(content);
    return frame;
}

MessagingFrame CompanyPeer::signIn(const std::string& account, const std::string& password, const std::string& domain,
                                   const std::string& platform) {
    MessagingFrame request = frame(XJCmdCode::CMD_LGN(), {account, domain, platform,
                                                          DES3Util::AES256Encrypt(password).value_or(""), "2", "4096", "", "10"});
    const auto reply = ask(request);
    if (!reply) return {};
    if (reply->cmdStatus == 0) {
        token_ = DES3Util::AES256Decrypt(reply->props.at("msgtoken"));
        encryptType_ = static_cast<uint8_t>(std::stoi(reply->props.at("msgencrypt")));
    }
    return *reply;
}

int32_t CompanyPeer::send(MessagingFrame frame) {
    frame.cmdOrder = ++lastOrder_;
    frame.protocolVer = 7;
    // A sign-in goes out as type 0, since the type in use is learned from its reply.
    frame.encryptType = frame.cmdCode == XJCmdCode::CMD_LGN() ? 0 : encryptType_;
    const std::string bytes = frame.encode(token_, DES3Util::fixedKey());
    for (std::size_t sent = 0; sent < bytes.size();) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t count = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) break;
        sent += static_cast<std::size_t>(count);
    }
    return frame.cmdOrder;
}

bool CompanyPeer::readFrame(int boundMs) {
    while (true) {
        if (inbox_.size() >= MessagingFrame::HEAD_LENGTH) {
            const auto length = static_cast<std::size_t>(MessagingFrame::cmdLengthOf(inbox_));
            // With a length of 100 and 130 bytes in the inbox, the first 100 become this frame and
            // 30 stay for the next call.
            if (inbox_.size() >= length) {
                MessagingFrame received = MessagingFrame::decodeHead(inbox_);
                const std::string body = inbox_.substr(MessagingFrame::HEAD_LENGTH, length - MessagingFrame::HEAD_LENGTH);
                inbox_.erase(0, length);
                if (!received.decodeBody(body, token_, DES3Util::fixedKey())) throw std::runtime_error("undecipherable frame");
                kept_.push_back(std::move(received));
                return true;
            }
        }
        pollfd ready{fd_, POLLIN, 0};
        // The bound applies to each wait, not to the whole call: a frame arriving in pieces can
        // take longer.
        if (::poll(&ready, 1, boundMs) <= 0) return false;
        char chunk[65536];
        const ssize_t count = ::recv(fd_, chunk, sizeof chunk, 0);
        if (count <= 0) return false;
        inbox_.append(chunk, static_cast<std::size_t>(count));
    }
}

// Frames with other codes stay in kept_ in order of arrival, so a later call can still fetch them.
std::optional<MessagingFrame> CompanyPeer::next(int16_t code, int boundMs) {
    while (true) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->cmdCode == code) {
                MessagingFrame found = std::move(*it);
                kept_.erase(it);
                return found;
            }
        }
        if (!readFrame(boundMs)) return std::nullopt;
    }
}

std::optional<MessagingFrame> CompanyPeer::ask(MessagingFrame request, int boundMs) {
    const int16_t code = request.cmdCode;
    const int32_t order = send(std::move(request));
    while (auto reply = next(code, boundMs)) {
        // A reply with the same code but another order number is dropped, not put back.
        if (reply->cmdOrder == order) return reply;
    }
    return std::nullopt;
}

std::string CompanyPeer::userDetail(const std::string& user, const std::string& key) {
    const auto reply = ask(frame(XJCmdCode::CMD_GUI(), {user, "ID," + key, "1"}));
    if (!reply || reply->cmdStatus != 0) return "refused";
    const std::string opening = "s1=\"" + key + "\">";
    const auto at = reply->content.find(opening);
    if (at == std::string::npos) return "absent";
    const auto from = at + opening.size();
    // For the key "name", content holding s1="name">Ann< gives "Ann": the value runs from the end
    // of the opening to the next '<'.
    return reply->content.substr(from, reply->content.find('<', from) - from);
}

bool CompanyPeer::closedByServer(int boundMs) {
    // Pending frames are drained into kept_ first, because unread data would hide the end of the
    // stream.
    while (readFrame(boundMs)) {
    }
    char byte;
    pollfd ready{fd_, POLLIN, 0};
    // Readable with zero bytes means an orderly close; a connection that is open but quiet times
    // out in poll and gives false.
    return ::poll(&ready, 1, boundMs) > 0 && ::recv(fd_, &byte, 1, MSG_PEEK) == 0;
}

}  // namespace testkit
