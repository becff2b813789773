#pragma once

#include <optional>
#include <string>
#include <vector>

#include "servers/messaging/MessagingFrame.h"

namespace testkit {

// A bare protocol client of the loopback company for tests: it signs in over a real socket,
// sends frames under the session key and reads what comes back, each read bounded in time.
class CompanyPeer {
public:
    CompanyPeer(const std::string& host, uint16_t port);
    ~CompanyPeer();
    CompanyPeer(const CompanyPeer&) = delete;
    CompanyPeer& operator=(const CompanyPeer&) = delete;

    // Sends a sign-in and reads its reply; the session key is taken from an accepted one.
    MessagingFrame signIn(const std::string& account, const std::string& password,
                                   const std::string& domain = "loopback", const std::string& platform = "4");
    // Sends a request; its cmdOrder.
    int32_t send(MessagingFrame frame);
    // The next frame of the code (frames of other codes read meanwhile are kept for later), or none
    // within the bound.
    std::optional<MessagingFrame> next(int16_t code, int boundMs = 5000);
    // A request and its reply.
    std::optional<MessagingFrame> ask(MessagingFrame frame, int boundMs = 5000);
    // One field of a user's details as a detail request answers them, as the document writes it
    // (escaped); "refused" when the request is refused, "absent" when the field is missing.
    std::string userDetail(const std::string& user, const std::string& key);
    // True when the server closed the connection within the bound.
    bool closedByServer(int boundMs = 5000);

    static MessagingFrame frame(int16_t code, std::vector<std::string> params,
                                         std::map<std::string, std::string> props = {}, std::string content = {});

private:
    bool readFrame(int boundMs);

    int fd_ = -1;
    std::string inbox_;
    std::vector<MessagingFrame> kept_;
    std::optional<std::string> token_;
    uint8_t encryptType_ = 0;
    int32_t lastOrder_ = 0;
};

}  // namespace testkit
