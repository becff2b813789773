#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

// One command of the messaging protocol as the loopback server sees it: head fields and the
// body's params, props and content in plain (unescaped) form. Written independently of the
// client's own command classes, so the two check each other.
struct MessagingFrame {
    static constexpr std::size_t HEAD_LENGTH = 16;

    int32_t cmdOrder = 0;
    uint8_t protocolVer = 0;
    int16_t cmdCode = 0;
    uint8_t cmdStatus = 0;
    uint8_t encryptType = 0;  // 0 plain, 1 AES-256, 2 SM4
    std::vector<std::string> params;
    std::map<std::string, std::string> props;  // lower-case keys
    std::string content;

    // The whole frame, the body enciphered as encryptType says under the key of `token` (none:
    // the fixed key). Empty when the key cannot be used.
    std::string encode(const std::optional<std::string>& token, const std::string& fixedKey) const;

    // The 16 head bytes of this frame, announcing the given cmdLength.
    std::string head(int32_t cmdLength) const;
    // Head fields from the first 16 bytes.
    static MessagingFrame decodeHead(const std::string& head);
    // The announced cmdLength of a head.
    static int32_t cmdLengthOf(const std::string& head);
    // Deciphers and splits a body received under this frame's head; false when that fails.
    bool decodeBody(const std::string& body, const std::optional<std::string>& token, const std::string& fixedKey);

    // The command key: headLength and protocolVer as characters (0 as a blank), then the first
    // 30 characters of the token.
    static std::string commandKey(uint8_t protocolVer, const std::optional<std::string>& token,
                                  const std::string& fixedKey);
    std::string plainBody() const;
};

}  // namespace testkit
