/*
 * Turns messaging commands into bytes and back. Encoding builds a plain text body of params, props
 * and content, enciphers it, and puts a 16-byte big-endian head in front that announces the total
 * length. Decoding runs in two steps, decodeHead first and decodeBody on the frame it returned,
 * because the head's protocolVer and encryptType decide the key and the cipher of the body. Both
 * directions get their key from commandKey, so a change there alters what can be read as well as
 * what is sent.
 */
#include "servers/messaging/MessagingFrame.h"

#include "IMSDK/utilites/NSDataAES256.h"
#include "IMSDK/utilites/TTAlgorithmSM4.h"
#include "IMSDK/utilites/XJStringUtil.h"
#include "oskit/foundation/TextEncoding.h"

namespace testkit {

namespace {

// Writes the low `width` bytes of the value, highest first: 258 in width 2 gives 0x01 (shift 8),
// then 0x02 (shift 0).
void putBigEndian(std::string& out, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

uint64_t getBigEndian(const std::string& in, std::size_t offset, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        // Without the cast to uint8_t a byte above 0x7F could be sign-extended and overwrite the
        // higher bytes gathered so far.
        value = (value << 8) | static_cast<uint8_t>(in[offset + i]);
    }
    return value;
}

// Cuts by characters rather than UTF-8 bytes, so a protocolVer above 127, two bytes in UTF-8,
// still counts as one. Of a token's key this leaves the two leading characters and 14 of the
// token.
std::string sm4Key(const std::string& key) {
    // The first 16 characters of a key of Latin-1 characters.
    const auto latin1 = oskit::TextEncoding::utf8ToLatin1(key);
    return oskit::TextEncoding::latin1ToUtf8(latin1.value_or(std::string()).substr(0, 16));
}

std::string decoded(const std::string& text) {
    return XJStringUtil::DeCodeString(text).value_or(std::string());
}

}  // namespace

// Both ends must know the head's protocolVer to derive the key, so the same token gives another
// key when that byte changes. The result is UTF-8 of at most 32 characters, which may be more than
// 32 bytes.
std::string MessagingFrame::commandKey(uint8_t protocolVer, const std::optional<std::string>& token,
                                       const std::string& fixedKey) {
    if (!token) {
        return fixedKey;
    }
    std::string latin1{static_cast<char>(HEAD_LENGTH), static_cast<char>(protocolVer == 0 ? ' ' : protocolVer)};
    latin1 += oskit::TextEncoding::utf8ToLatin1(*token).value_or(std::string()).substr(0, 30);
    return oskit::TextEncoding::latin1ToUtf8(latin1);
}

std::string MessagingFrame::plainBody() const {
    std::string body;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Params are split at blanks and lines at newlines when read back, so values are escaped
        // before they are joined.
        body += (i ? " " : "") + XJStringUtil::EnCodeString(params[i]);
    }
    body += "\n";
    auto allProps = props;
    if (!content.empty()) {
        // Counts the raw bytes of the content, which is appended unescaped, and replaces a
        // content-length the caller put in props.
        allProps["content-length"] = std::to_string(content.size());
    }
    for (const auto& [key, value] : allProps) {
        body += key + ":" + XJStringUtil::EnCodeString(value) + "\n";
    }
    if (!content.empty()) {
        body += "\n" + content;
    }
    return body + "\n";
}

std::string MessagingFrame::encode(const std::optional<std::string>& token, const std::string& fixedKey) const {
    std::optional<std::string> body = plainBody();
    const std::string key = commandKey(protocolVer, token, fixedKey);
    if (encryptType == 1) {
        body = NSDataAES256::AES256EncryptWithKey_IM(*body, key);
    } else if (encryptType == 2) {
        body = TTAlgorithmSM4::ecbSM4WithKey(sm4Key(key)).encryptionData(*body);
    }
    if (!body) {
        return {};
    }
    // The length is that of the enciphered body, so the head can be built only after the cipher
    // has run.
    return head(static_cast<int32_t>(HEAD_LENGTH + body->size())) + *body;
}

std::string MessagingFrame::head(int32_t cmdLength) const {
    std::string bytes;
    putBigEndian(bytes, static_cast<uint32_t>(cmdLength), 4);
    putBigEndian(bytes, static_cast<uint32_t>(cmdOrder), 4);
    putBigEndian(bytes, HEAD_LENGTH, 1);
    putBigEndian(bytes, protocolVer, 1);
    putBigEndian(bytes, static_cast<uint16_t>(cmdCode), 2);
    putBigEndian(bytes, cmdStatus, 1);
    putBigEndian(bytes, encryptType, 1);
    putBigEndian(bytes, 0, 2);
    return bytes;
}

int32_t MessagingFrame::cmdLengthOf(const std::string& head) {
    return static_cast<int32_t>(getBigEndian(head, 0, 4));
}

// Needs at least 14 bytes, as the indexes are unchecked. Params, props and content stay empty
// until decodeBody fills them.
MessagingFrame MessagingFrame::decodeHead(const std::string& head) {
    MessagingFrame frame;
    frame.cmdOrder = static_cast<int32_t>(getBigEndian(head, 4, 4));
    frame.protocolVer = static_cast<uint8_t>(head[9]);
    frame.cmdCode = static_cast<int16_t>(getBigEndian(head, 10, 2));
    frame.cmdStatus = static_cast<uint8_t>(head[12]);
    frame.encryptType = static_cast<uint8_t>(head[13]);
    return frame;
}

// Adds to params and props without clearing them, so call it once on a frame fresh from
// decodeHead.
bool MessagingFrame::decodeBody(const std::string& body, const std::optional<std::string>& token,
                                const std::string& fixedKey) {
    std::optional<std::string> plain = body;
    const std::string key = commandKey(protocolVer, token, fixedKey);
    if (encryptType == 1) {
        plain = NSDataAES256::AES256DecryptWithKey_IM(body, key);
    } else if (encryptType == 2) {
        plain = TTAlgorithmSM4::ecbSM4WithKey(sm4Key(key)).decryptionData(body);
    }
    if (!plain) {
        return false;
    }
    std::size_t lineEnd = plain->find('\n');
    if (lineEnd == std::string::npos) {
        return false;
    }
    const std::string paramsLine = plain->substr(0, lineEnd);
    for (std::size_t start = 0;;) {
        const std::size_t blank = paramsLine.find(' ', start);
        // For the last param `blank` is npos, and substr clamps the huge count to the end of the
        // line. An empty line therefore yields one param, not none.
        params.push_back(decoded(paramsLine.substr(start, blank - start)));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    std::size_t offset = lineEnd + 1;
    while (offset < plain->size() && (*plain)[offset] != '\n') {
        lineEnd = plain->find('\n', offset);
        if (lineEnd == std::string::npos) break;
        const std::string line = plain->substr(offset, lineEnd - offset);
        // Splits at the first colon, so further colons stay in the value; a line without one is
        // skipped.
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            props[line.substr(0, colon)] = decoded(line.substr(colon + 1));
        }
        offset = lineEnd + 1;
    }
    const auto length = props.find("content-length");
    // After the props, offset stands on the blank line's newline, so the content begins one byte
    // further on.
    if (length != props.end() && offset + 1 < plain->size()) {
        content = plain->substr(offset + 1, std::stoul(length->second));
    }
    return true;
}

}  // namespace testkit
