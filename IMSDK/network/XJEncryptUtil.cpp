/*
 * Enciphers and deciphers command bodies with a key made from the session token and two bytes of
 * the command's head. When sending, the login info picks the cipher and the choice is written to
 * the head's encryptType; when receiving, that field picks it. The head must therefore be
 * serialised after its body is enciphered, and its headLength and protocolVer must not change in
 * between, or the receiver would derive another key.
 */
#include "IMSDK/network/XJEncryptUtil.h"

#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/TTAlgorithmSM4.h"
#include "IMSDK/utilites/XJAES256Cipher.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextEncoding.h"
#include "oskit/foundation/Utf16Text.h"

namespace {

constexpr uint8_t PLAIN = 0;
constexpr uint8_t AES256 = 1;
constexpr uint8_t SM4 = 2;
constexpr size_t TOKEN_CHARACTERS_IN_KEY = 30;
constexpr size_t SM4_KEY_CHARACTERS = 16;

// A zero byte stands as a blank so that the key never holds U+0000 and keeps all its positions.
char keyCharacter(uint8_t byte) {
    return byte == 0 ? ' ' : static_cast<char>(byte);
}

// With a token, the key is the two head characters followed by the token's first 14 characters.
std::string sm4Key(const std::optional<std::string>& token, const XJCmdHead& head) {
    return oskit::Utf16Text::prefix(XJEncryptUtil::getRealKey_withXJCmdHead(token, head), SM4_KEY_CHARACTERS);
}

// The AES key bytes (ISO Latin-1) of the last head and token seen on this thread: every frame of a
// session has the same key, so it is encoded once rather than per frame. None when the key text
// has characters outside Latin-1.
const std::optional<std::string>& aesKeyBytes(const std::optional<std::string>& token, const XJCmdHead& head) {
    struct Cached {
        bool filled = false;
        std::optional<std::string> token;
        uint8_t headLength = 0;
        uint8_t protocolVer = 0;
        std::optional<std::string> keyBytes;
    };
    thread_local Cached cached;
    // filled is needed because a missing token with both head bytes 0 matches a fresh Cached,
    // whose keyBytes has not been worked out yet.
    if (!cached.filled || cached.token != token || cached.headLength != head.headLength() ||
        cached.protocolVer != head.protocolVer()) {
        cached.keyBytes = oskit::TextEncoding::utf8ToLatin1(XJEncryptUtil::getRealKey_withXJCmdHead(token, head));
        cached.token = token;
        cached.headLength = head.headLength();
        cached.protocolVer = head.protocolVer();
        cached.filled = true;
    }
    // The reference points into this thread's cache, so a later call on the same thread may change
    // what it shows.
    return cached.keyBytes;
}

}  // namespace

std::optional<std::string> XJEncryptUtil::encryptPwd(const std::optional<std::string>& password) {
    return DES3Util::AES256Encrypt(password);
}

std::optional<std::string> XJEncryptUtil::decryptPwd(const std::optional<std::string>& base64Text) {
    return DES3Util::AES256Decrypt(base64Text);
}

std::optional<XJEncryptUtil::Bytes> XJEncryptUtil::encryptData_withXJCmdHead(Bytes body, XJCmdHead& head) {
    if (!encryptData_withXJCmdHead_from(body, 0, head)) {
        return std::nullopt;
    }
    return body;
}

// The pieces in following must not point into data, since appending can move its storage. On
// false, data may already be extended and the head's encryptType set, so the caller has to discard
// both.
bool XJEncryptUtil::encryptData_withXJCmdHead_from(Bytes& data, size_t offset, XJCmdHead& head,
                                                   std::initializer_list<std::string_view> following) {
    const auto appendFollowing = [&] {
        for (const std::string_view piece : following) {
            data += piece;
        }
    };
    // A new head carries a random byte in this field, so it is set before any of the plain returns
    // below.
    head.setEncryptType(PLAIN);
    // File transfer and the login itself always travel plain: the server reads them before any
    // session key exists.
    if (head.isFileTranCmd() || head.cmdCode() == XJCmdCode::CMD_LGN()) {
        appendFollowing();
        return true;
    }
    const auto info = XJSignedInUser::loginInfo();
    const int64_t mode = info ? info->MsgEncryptType() : 0;
    const std::optional<std::string> token = info ? info->Msgtoken() : std::nullopt;
    if (mode == SM4) {
        appendFollowing();
        head.setEncryptType(SM4);
        const auto sealed = TTAlgorithmSM4::ecbSM4WithKey(sm4Key(token, head)).encryptionData(data.substr(offset));
        if (!sealed) {
            return false;
        }
        // Only the part from offset on is replaced; its length may change, while the bytes before
        // it stay as they were.
        data.replace(offset, Bytes::npos, *sealed);
        return true;
    }
    if (mode == AES256) {
        head.setEncryptType(AES256);
        const auto& key = aesKeyBytes(token, head);
        // encryptInPlace takes the following pieces itself, so they are not appended first as in
        // the other branches.
        return key && XJAES256Cipher::encryptInPlace(data, *key, offset, following);
    }
    appendFollowing();
    return true;
}

// Any encryptType other than 1 or 2 hands the bytes back unchanged, whatever mode the login info
// holds. Nothing is returned when the AES key text does not fit Latin-1.
std::optional<XJEncryptUtil::Bytes> XJEncryptUtil::decryptData_withXJCmdHead(Bytes data, const XJCmdHead& head) {
    if (head.encryptType() != SM4 && head.encryptType() != AES256) {
        return data;
    }
    const auto info = XJSignedInUser::loginInfo();
    const std::optional<std::string> token = info ? info->Msgtoken() : std::nullopt;
    if (head.encryptType() == SM4) {
        return TTAlgorithmSM4::ecbSM4WithKey(sm4Key(token, head)).decryptionData(data);
    }
    const auto& key = aesKeyBytes(token, head);
    return key ? XJAES256Cipher::decrypt(data, *key) : std::nullopt;
}

// The head characters go from Latin-1 to UTF-8 to match the token, so a protocolVer of 0xE9 takes
// two bytes yet counts as one character. A token of 30 or more characters gives a key of 32.
std::string XJEncryptUtil::getRealKey_withXJCmdHead(const std::optional<std::string>& token, const XJCmdHead& head) {
    if (!token) {
        return DES3Util::fixedKey();
    }
    const std::string headCharacters{keyCharacter(head.headLength()), keyCharacter(head.protocolVer())};
    return oskit::TextEncoding::latin1ToUtf8(headCharacters) + oskit::Utf16Text::prefix(*token, TOKEN_CHARACTERS_IN_KEY);
}
