/*
 * Checks how a login reply is read into login info, using bodies assembled as text. A body is a
 * line of space-separated identity values, then key:value lines, a blank line and optional
 * content. The helpers build property lines, encoding the values and encrypting the token so that
 * the parser has something to undo. Each test passes its body to receive with command number 8 and
 * inspects the parsed reply, so the tests share only the helpers and the identity line.
 */
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJResponseLGN.h"
#include "IMSDK/command/tests/CommandTestSupport.h"
#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/XJStringUtil.h"

using namespace commandtest;

namespace {

// The value is encoded so that a space in it, as in STime, survives the line format.
std::string prop(const std::string& key, const std::string& value) {
    return key + ":" + XJStringUtil::EnCodeString(value) + "\n";
}

std::string tokenProp(const std::string& token) {
    return prop("Msgtoken", DES3Util::AES256Encrypt(token).value());
}

// Eight values in fixed order: U1 is read back as u1, %20 becomes a space, and the last one is the
// admin flag.
const char* const kIdentity = "U1 s1 acc Ann%20Lee sess srv 3600 1\n";

// The expected authen is the SHA-256 digest of appid, appsecret, SSID and the lower-cased user id
// joined without separators, so changing their order or the id's case changes it.
TEST(LoginReplyTest, CorrectReplyFillsTheLoginInfo) {
    // The FileServer_Info entry "bad" has no port and is dropped, leaving two servers. The content
    // length of 9 leaves out the closing newline.
    std::string body = std::string(kIdentity) + prop("CFlag", "3") + prop("STime", "2026-12-14 08:00:00") +
                       prop("MsgEncrypt", "2") + tokenProp("abc") + prop("WebServer", "http://web") +
                       prop("appid", "app1") + prop("appsecret", "secret1") + prop("video_tq_key", "k") +
                       prop("fileprotect", "1") + prop("FileServer_Info", "10.0.0.1,6667;bad;10.0.0.2,7000") +
                       prop("ServerMapInfo", "[]") + "content-length:9\n\nbody text\n";
    auto reply = parse<XJResponseLGN>(receive(body, 8));
    // Stops here on a failed reply, whose login info is null and must not be dereferenced below.
    ASSERT_TRUE(reply->isCorrect());
    const XJLoginInfo& info = *reply->loginInfo();
    EXPECT_EQ(info.userID(), "u1");
    EXPECT_EQ(info.SSID(), "s1");
    EXPECT_EQ(info.account(), "acc");
    EXPECT_EQ(info.userName(), "Ann Lee");
    EXPECT_TRUE(info.isAdmin());
    EXPECT_EQ(info.CFlag(), 3);
    EXPECT_EQ(info.STime(), "2026-12-14 08:00:00");
    EXPECT_EQ(info.MsgEncryptType(), 2);
    // The decrypted token is padded with spaces to 32 characters, here 3 + 29.
    EXPECT_EQ(info.Msgtoken(), "abc" + std::string(29, ' '));
    EXPECT_EQ(info.webserver(), "http://web");
    EXPECT_EQ(info.video_tq_key(), "k");
    EXPECT_EQ(info.fileProtect(), 1);
    EXPECT_EQ(info.serverMapInfo(), "[]");
    EXPECT_EQ(info.body(), "body text");
    EXPECT_EQ(info.propDict().at("appid"), "app1");
    ASSERT_EQ(info.fileServerArray().size(), 2u);
    EXPECT_EQ(info.fileServerArray()[0]->ip(), "10.0.0.1");
    EXPECT_EQ(info.fileServerArray()[1]->port(), 7000u);
    // printf %s app1secret1s1u1 | sha256sum
    EXPECT_EQ(info.authen(), "4d49b25216359c667d9d8a276495554e3d93f3d8c3e99c62f767e319eb02681b");
}

// A token must be shorter than 32 characters: 31 gets one space of padding, while 32 is refused
// and leaves the field unset, as does text that cannot be decoded.
TEST(LoginReplyTest, TokenIsStoredOnlyWhenItFitsTheKey) {
    struct Case {
        std::string prop;
        std::optional<std::string> token;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {tokenProp(std::string(20, 'x')), std::string(20, 'x') + std::string(12, ' ')},
        {tokenProp(std::string(31, 'y')), std::string(31, 'y') + " "},
        {tokenProp(std::string(32, 'z')), std::nullopt},
        {prop("Msgtoken", "not*base64"), std::nullopt},
    };
    for (const Case& c : cases) {
        auto reply = parse<XJResponseLGN>(receive(std::string(kIdentity) + c.prop + "\n", 8));
        EXPECT_EQ(reply->loginInfo()->Msgtoken(), c.token) << c.prop;
    }
}

// Tags match in either case but keys do not, so PROFILE_EDIT leaves profile_edit at 0. A repeated
// key takes its last value (300), and 99.9 is cut to 99.
TEST(LoginReplyTest, RightsDocumentSetsLimits) {
    const std::string rights =
        "<f><I s1=\"msg_ace\" s2=\"3\"/><i s1=\"PROFILE_EDIT\" s2=\"1\"/><i s1=\"profile_view\" s2=\"2\" s3=\"x\"/>"
        "<i s1=\"attach_size_limit\" s2=\"12.5\"/><i s1=\"batch_person_limit\" s2=\"200\"/>"
        "<i s1=\"net_speed_upload_limit\" s2=\"99.9\"/><i s1=\"batch_person_limit\" s2=\"300\"/></f>";
    auto reply = parse<XJResponseLGN>(receive(std::string(kIdentity) + prop("RoleAceXML", rights) + "\n", 8));
    const XJLoginInfo& info = *reply->loginInfo();
    EXPECT_EQ(info.msg_ace(), 3);
    EXPECT_EQ(info.profile_edit(), 0);
    EXPECT_EQ(info.profile_view(), 2);
    EXPECT_DOUBLE_EQ(info.attach_size_limit(), 12.5);
    EXPECT_EQ(info.batch_person_limit(), 300);
    EXPECT_EQ(info.file_upload_limit(), 99u);

    // A negative upload limit becomes 0 instead of wrapping round in the unsigned field.
    const std::string negative = "<f><i s1=\"net_speed_upload_limit\" s2=\"-5\"/><i s1=\"msg_ace\" s2=\"4\"/><i";
    reply = parse<XJResponseLGN>(receive(std::string(kIdentity) + prop("RoleAceXML", negative) + "\n", 8));
    EXPECT_EQ(reply->loginInfo()->file_upload_limit(), 0u);
    EXPECT_EQ(reply->loginInfo()->msg_ace(), 4);  // read before the document broke off
}

TEST(LoginReplyTest, FailedReplyKeepsErrorAndMobile) {
    // The last argument, 1, marks the reply as failed, so the first value is read as the error
    // code.
    auto reply = parse<XJResponseLGN>(receive("29\nmobile:13800\n\n", 8, 1));
    EXPECT_FALSE(reply->isCorrect());
    EXPECT_EQ(reply->errorCode(), "29");
    EXPECT_EQ(reply->mobile(), "13800");
    EXPECT_EQ(reply->loginInfo(), nullptr);
}

TEST(LoginReplyTest, AdminFlagIsExactlyOne) {
    for (const char* flag : {"0", "true", "01"}) {
        auto reply = parse<XJResponseLGN>(receive(std::string("u s a n x y z ") + flag + "\n\n", 8));
        EXPECT_FALSE(reply->loginInfo()->isAdmin()) << flag;
    }
}

}  // namespace
