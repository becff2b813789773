#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "IMSDK/network/XJCmdHead.h"

// The per-command body cipher: plain, AES-256 or SM4 as the session's login reply chose, under a
// key made for each head from its headLength and protocolVer bytes and the session token.
class XJEncryptUtil {
public:
    using Bytes = std::string;  // raw bytes

    static std::string TAG() { return "XJEncryptUtil"; }

    // The password as commands carry it: fixed-key AES-256 in Base64; none when the cipher fails.
    static std::optional<std::string> encryptPwd(const std::optional<std::string>& password);
    static std::optional<std::string> decryptPwd(const std::optional<std::string>& base64Text);

    // The bytes to send, with the head's encryptType set. None when the key cannot be used (a
    // token outside ISO Latin-1): the body is then not sent at all rather than sent plain. A body
    // handed over by move is enciphered in its own bytes.
    static std::optional<Bytes> encryptData_withXJCmdHead(Bytes body, XJCmdHead& head);
    // The same for the bytes of data from the offset on followed by the following pieces (which
    // must not lie in data), enciphered into data from the offset on; false where the above gives
    // none (data then unspecified). Under AES the pieces are read where they lie, not copied first.
    static bool encryptData_withXJCmdHead_from(Bytes& data, size_t offset, XJCmdHead& head,
                                               std::initializer_list<std::string_view> following = {});
    // Deciphers by the received head's own encryptType; none when the cipher fails. A plain body
    // is handed back as it came, without a copy.
    static std::optional<Bytes> decryptData_withXJCmdHead(Bytes data, const XJCmdHead& head);

    // The 32-character command key (UTF-8 text of Latin-1 characters); the fixed key without a
    // token.
    static std::string getRealKey_withXJCmdHead(const std::optional<std::string>& token, const XJCmdHead& head);
};
