/*
 * Checks the body ciphers against OpenSSL called directly, so that both sides of an exchange agree
 * on key, padding and mode. A test sets the session's mode and token in the process-wide login
 * info, enciphers a body under a head, and compares the bytes or deciphers them again. Mode 1 is
 * AES-256 and mode 2 is SM4; enciphering writes the mode really used into the head, and
 * deciphering relies on that value alone. The key mixes two head bytes with the token, so the head
 * must be final before the body is enciphered.
 */
#include "IMSDK/network/XJEncryptUtil.h"

#include "IMSDK/network/XJBaseCommand.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/DES3Util.h"
#include "oskit/foundation/TextEncoding.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <vector>

namespace {

// Only the first 30 characters enter the key; with two head bytes they make the 32 bytes AES-256
// needs.
const std::string TOKEN = "0123456789abcdefghijklmnopqrstuv";  // 32 characters, as stored

// OpenSSL's ECB over the body zero-padded here, as the peer pads it.
std::string opensslEcb(const char* cipherName, const std::string& keyBytes, std::string plain) {
    // Between 1 and 16 zeros are added, so a body that already fills its last block gains a whole
    // extra one: 28 bytes become 32, and 16 also become 32.
    plain.append(16 - plain.size() % 16, '\0');
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, cipherName, nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    std::string out(plain.size() + 16, '\0');
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex(context, cipher, nullptr, reinterpret_cast<const unsigned char*>(keyBytes.data()), nullptr);
    // The text is already a whole number of blocks; OpenSSL's own padding would append another
    // block and spoil the comparison.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// The session set here stays in place after the test ends, so a test that depends on the mode or
// token has to set its own.
void useSession(int64_t mode, std::optional<std::string> token) {
    auto info = std::make_shared<XJLoginInfo>();
    info->setMsgEncryptType(mode);
    info->setMsgtoken(std::move(token));
    XJSignedInUser::setLoginInfo(info);
}

XJCmdHead headWith(int16_t code, uint8_t protocolVer) {
    XJCmdHead head;
    head.setCmdCode(code);
    head.setProtocolVer(protocolVer);
    return head;
}

TEST(XJEncryptUtilTest, CommandKeyIsTheTwoHeadBytesThenThirtyTokenCharacters) {
    const std::string tail = TOKEN.substr(0, 30);
    // The literal is split because "\x10A" would be read as one longer hex escape. The first key
    // byte is the head length, 16, and the second is protocolVer.
    EXPECT_EQ(XJEncryptUtil::getRealKey_withXJCmdHead(TOKEN, headWith(1, 'A')), "\x10" "A" + tail);
    // A zero head byte enters the key as a blank, so the key text never gets a zero byte from the
    // head.
    EXPECT_EQ(XJEncryptUtil::getRealKey_withXJCmdHead(TOKEN, headWith(1, 0)), "\x10 " + tail);
    XJCmdHead zeroLength = headWith(1, 0);
    zeroLength.setHeadLength(0);
    EXPECT_EQ(XJEncryptUtil::getRealKey_withXJCmdHead(TOKEN, zeroLength), "  " + tail);
    EXPECT_EQ(XJEncryptUtil::getRealKey_withXJCmdHead(std::nullopt, headWith(1, 'A')), DES3Util::fixedKey());
}

TEST(XJEncryptUtilTest, AesBodyMatchesOpenSsl) {
    useSession(1, TOKEN);
    XJCmdHead head = headWith(601, 200);
    const std::string body = "42 Ann%20Lee\nsubject:hello\n\n";
    const auto sent = XJEncryptUtil::encryptData_withXJCmdHead(body, head);
    ASSERT_TRUE(sent);
    // The mode has to be noted in the head by the enciphering itself, since the deciphering below
    // finds its cipher there. Getting the exact body back also shows that the zero padding is
    // removed.
    EXPECT_EQ(head.encryptType(), 1);
    // Head byte 200 enters the key as the byte 200.
    const std::string keyBytes = std::string("\x10\xC8", 2) + TOKEN.substr(0, 30);
    EXPECT_EQ(*sent, opensslEcb("AES-256-ECB", keyBytes, body));
    EXPECT_EQ(XJEncryptUtil::decryptData_withXJCmdHead(*sent, head), body);
}

TEST(XJEncryptUtilTest, Sm4BodyUsesTheFirstSixteenKeyCharactersAndMatchesOpenSsl) {
    useSession(2, TOKEN);
    XJCmdHead head = headWith(601, 'Z');
    const std::string body = "p\n\n";
    const auto sent = XJEncryptUtil::encryptData_withXJCmdHead(body, head);
    ASSERT_TRUE(sent);
    EXPECT_EQ(head.encryptType(), 2);
    // SM4 takes a 16-byte key, the front of the same key text: two head bytes and 14 token
    // characters.
    EXPECT_EQ(*sent, opensslEcb("SM4-ECB", "\x10Z" + TOKEN.substr(0, 14), body));
    EXPECT_EQ(XJEncryptUtil::decryptData_withXJCmdHead(*sent, head), body);
}

TEST(XJEncryptUtilTest, WithoutTokenTheFixedKeyServesBothModes) {
    const std::string body = "p\n\n";
    useSession(1, std::nullopt);
    XJCmdHead aesHead = headWith(601, 9);
    // Without a token the head bytes play no part in the key. AES uses the whole fixed key, SM4
    // its first 16 bytes.
    EXPECT_EQ(XJEncryptUtil::encryptData_withXJCmdHead(body, aesHead), opensslEcb("AES-256-ECB", DES3Util::fixedKey(), body));
    useSession(2, std::nullopt);
    XJCmdHead sm4Head = headWith(601, 9);
    EXPECT_EQ(XJEncryptUtil::encryptData_withXJCmdHead(body, sm4Head),
              opensslEcb("SM4-ECB", DES3Util::fixedKey().substr(0, 16), body));
}

TEST(XJEncryptUtilTest, LoginFileTransferAndUnknownModesTravelPlain) {
    const std::string body = "p\n\n";
    struct Case {
        int64_t mode;
        int16_t code;
    };
    // Code 8 is login, and 624 and 630 are the ends of the file transfer range; these stay plain
    // although the session has a cipher. With 601 it is the mode, 3 or 0, that selects none.
    for (const auto& [mode, code] : {Case{1, 8}, Case{2, 8}, Case{1, 624}, Case{2, 630}, Case{3, 601}, Case{0, 601}}) {
        useSession(mode, TOKEN);
        XJCmdHead head = headWith(code, 7);
        // A leftover value must be overwritten with 0, or the receiver would try to decipher a
        // plain body.
        head.setEncryptType(77);
        EXPECT_EQ(XJEncryptUtil::encryptData_withXJCmdHead(body, head), body) << mode << " " << code;
        EXPECT_EQ(head.encryptType(), 0);
    }
    XJSignedInUser::setLoginInfo(nullptr);
    XJCmdHead head = headWith(601, 7);
    EXPECT_EQ(XJEncryptUtil::encryptData_withXJCmdHead(body, head), body);
}

TEST(XJEncryptUtilTest, DecipheringFollowsTheReceivedHeadNotTheSessionMode) {
    // The session says plain while the head says AES, and the head wins; the later lines show the
    // reverse. The 33 given to the head is the '!' in the expected key.
    useSession(0, TOKEN);
    XJCmdHead head = headWith(601, 33);
    const std::string body = "p\n\n";
    head.setEncryptType(1);
    EXPECT_EQ(XJEncryptUtil::decryptData_withXJCmdHead(
                  opensslEcb("AES-256-ECB", "\x10!" + TOKEN.substr(0, 30), body), head), body);
    useSession(2, TOKEN);
    head.setEncryptType(0);
    EXPECT_EQ(XJEncryptUtil::decryptData_withXJCmdHead("plain", head), "plain");
    head.setEncryptType(1);
    // Eleven bytes are not a whole number of 16-byte blocks, so there is nothing to decipher and
    // the result is empty rather than partial.
    EXPECT_EQ(XJEncryptUtil::decryptData_withXJCmdHead("not sixteen", head), std::nullopt);
}

// A whole frame is its head then its plain body enciphered as OpenSSL does it, under each cipher
// and for bodies around the block size, the content enciphered from where it lies into the frame;
// a session key changing between frames is followed.
TEST(XJEncryptUtilTest, FrameIsTheHeadThenThePlainBodyAsOpenSslEnciphersIt) {
    const auto frameOf = [](int64_t mode, const std::string& token, size_t contentLength) {
        useSession(mode, token);
        XJBaseCommand command;
        command.setCmdCode(601);
        command.setParamString(std::string("bob"));
        command.setContent(std::string(contentLength, 'c'));
        // toBuffer fills in the head's length and cipher type, so the head must be copied after
        // this call and not before.
        std::string frame = command.toBuffer().toBytes();
        return std::make_pair(frame, *command.getHead());
    };
    for (const std::string& token : {TOKEN, std::string("ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvu")}) {
        // Lengths that put the content's start and end at every place in a block, and long ones.
        std::vector<size_t> contentLengths{4000u, 4096u};
        // Lengths 0 to 33 cover more than two blocks, so both ends of the content fall at every
        // offset within a block.
        for (size_t length = 0; length <= 33; ++length) {
            contentLengths.push_back(length);
        }
        for (size_t contentLength : contentLengths) {
            // This comes from a separate command with its own random protocolVer. That is harmless
            // because the body text does not contain any head byte; the key below is made from the
            // enciphered frame's own head.
            const std::string plainBody = frameOf(0, token, contentLength).first.substr(16);
            for (int64_t mode : {1, 2}) {
                const auto [frame, head] = frameOf(mode, token, contentLength);
                // The key text's characters are Latin-1 bytes; the head's protocolVer may be above 127.
                const std::string key =
                    oskit::TextEncoding::utf8ToLatin1(XJEncryptUtil::getRealKey_withXJCmdHead(token, head)).value();
                const std::string expected = mode == 1 ? opensslEcb("AES-256-ECB", key, plainBody)
                                                       : opensslEcb("SM4-ECB", key.substr(0, 16), plainBody);
                EXPECT_TRUE(frame.substr(16) == expected) << mode << " " << contentLength;
                // The announced length is that of the padded, enciphered frame, not of the plain
                // one.
                EXPECT_EQ(head.cmdLength(), static_cast<int32_t>(frame.size()));
                EXPECT_EQ(head.encryptType(), mode);
                EXPECT_TRUE(frame.substr(0, 16) == head.toBuffer().toBytes());
            }
        }
    }
}

TEST(XJEncryptUtilTest, KeepAliveFrameIsThirtyTwoBytesInEitherMode) {
    for (int64_t mode : {1, 2}) {
        useSession(mode, TOKEN);
        XJBaseCommand command;
        command.setCmdCode(113);
        command.setParamString(std::string("\n"));
        const auto frame = command.toBuffer();
        // The plain body "%0A\n\n" has 5 bytes and is padded to one block of 16, which with the
        // 16-byte head makes 32, against 21 when sent plain.
        EXPECT_EQ(frame.getBufferLength(), 32u);
        EXPECT_EQ(command.getHead()->cmdLength(), 32);
        EXPECT_EQ(command.getHead()->encryptType(), mode);
    }
}

// ECB alone turns equal bodies into equal bytes; the head byte inside the key is what makes them
// differ here.
TEST(XJEncryptUtilTest, SameBodyUnderDifferentProtocolVerBytesGivesDifferentCipherBytes) {
    useSession(1, TOKEN);
    XJCmdHead first = headWith(601, 1);
    XJCmdHead second = headWith(601, 2);
    EXPECT_NE(XJEncryptUtil::encryptData_withXJCmdHead("p\n\n", first),
              XJEncryptUtil::encryptData_withXJCmdHead("p\n\n", second));
}

TEST(XJEncryptUtilTest, TokenOutsideLatin1LeavesTheBodyUnsent) {
    // That character has no single-byte Latin-1 form, so no key can be built. The command then
    // gives an empty buffer, without even a head, instead of falling back to plain text.
    useSession(1, std::string("\xE4\xB8\xAD") + TOKEN.substr(1));  // a CJK character first
    XJBaseCommand command;
    command.setCmdCode(601);
    EXPECT_EQ(command.toBuffer().getBufferLength(), 0u);
}

TEST(XJEncryptUtilTest, PasswordIsFixedKeyAesInBase64) {
    const auto sealed = XJEncryptUtil::encryptPwd(std::string("pa55"));
    ASSERT_TRUE(sealed);
    EXPECT_NE(*sealed, "pa55");
    // The sealed text is not compared with a known value, only shown to differ from the password
    // and to open again with the matching call.
    EXPECT_EQ(XJEncryptUtil::decryptPwd(sealed), "pa55");
}

}  // namespace
