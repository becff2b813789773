#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "servers/messaging/MessagingServer.h"

namespace testkit {

// A messaging server that answers the client's login with hostile input, or accepts the login and
// follows its reply with hostile input, for tests that check the client survives each kind. The
// session it opens enciphers its bodies as asked (plain, AES-256 or SM4) under a session token.
class HostileMessagingServer {
public:
    using Ending = MessagingServer::Ending;

    // What the client is to make of one kind of hostile input.
    enum class Outcome {
        NotSignedIn,   // the login was answered with it: no success may be reported
        SessionGoesOn, // the command is dropped: what follows it is still read
        SessionEnds,   // the stream cannot be trusted further: the connection closes
        SessionStalls, // nothing more arrives: the client waits, and keeps its session alive
    };

    // One kind of hostile input: the bytes (given the login request) and how the connection goes on.
    struct Input {
        std::string name;
        bool answersLogin;  // sent instead of the login reply; else right after an accepting one
        std::function<std::string(const HostileMessagingServer&, const MessagingFrame& login)> bytes;
        Ending ending;
        Outcome outcome;
    };

    static constexpr int16_t NOTICE_CODE = 800;
    static constexpr int32_t CLIENT_FRAME_CAP = 64 * 1024 * 1024;
    // The session token, as the login reply carries it enciphered.
    static constexpr const char* TOKEN = "tok-secret-0123456789abcdefghij";

    // Every kind of hostile input the tests try.
    static std::vector<Input> catalogue();

    explicit HostileMessagingServer(uint8_t encryptType = 0);

    // The plain notice that follows the input of a session that goes on: one param, "probe".
    static constexpr const char* PROBE_BODY = "probe\n\n";

    // Scripts the login as the input says; a session that goes on gets the probe behind the input.
    void play(const Input& input);
    void start() { server_.start(); }
    MessagingServer& server() { return server_; }

    // The reply that accepts the login and opens the session (cipher and token).
    MessagingFrame acceptedLogin(const MessagingFrame& login) const;
    // The frame's bytes, its body enciphered as the session asks.
    std::string sessionFrame(MessagingFrame frame) const;
    // The frame's bytes, its body enciphered by this cipher under the session's token.
    static std::string sessionFrame(MessagingFrame frame, uint8_t encryptType);
    // A notice of the notice code with these params.
    std::string notice(std::vector<std::string> params) const;
    // A head alone, announcing this cmdLength.
    static std::string head(int32_t cmdLength, int16_t code = NOTICE_CODE, uint8_t encryptType = 0,
                            uint8_t status = 0);
    // A head with these body bytes as they are, its cmdLength counting them.
    static std::string rawFrame(const std::string& body, int16_t code = NOTICE_CODE, uint8_t encryptType = 0,
                                uint8_t status = 0);

    // The token as the client keeps it: padded with blanks.
    static std::string sessionToken();

private:
    MessagingServer server_;
    uint8_t encryptType_;
};

}  // namespace testkit
