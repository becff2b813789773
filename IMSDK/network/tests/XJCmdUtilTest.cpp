/*
 * Checks the helpers that turn user lists into command props or joined texts, and those that
 * unpack a command's content and pass it to a parser. Small builders make users and commands, and
 * a recording parser shows what was handed over. Whether content is unpacked depends on the
 * command's datazip prop, not on the look of the bytes.
 */
#include "IMSDK/network/XJCmdUtil.h"

#include "IMSDK/network/XJResponse.h"
#include "oskit/foundation/Gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>

namespace {

std::shared_ptr<XJUser> user(const std::string& id, std::optional<std::string> server, const std::string& name) {
    auto record = std::make_shared<XJUser>();
    record->setID(id);
    record->setSsid(std::move(server));
    record->setName(name);
    return record;
}

std::string zlibCompressed(const std::string& data) {
    // compressBound gives the largest size the result can need; compress then overwrites length
    // with the size really used, and the buffer is cut down to it.
    uLongf length = compressBound(data.size());
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(length);
    return out;
}

XJResponse commandWith(std::optional<std::string> datazip, const std::string& content,
                       std::optional<std::string> fileenc = std::nullopt) {
    XJResponse command;
    // setProp takes a whole "key:value" line. A missing option sets no line, which keeps an absent
    // prop distinct from one with a value.
    if (datazip) command.setProp("datazip:" + *datazip);
    if (fileenc) command.setProp("fileenc:" + *fileenc);
    command.setContentData(content);
    return command;
}

// It derives from nothing: a parser only has to offer parseXml_withEnc. The call is recorded
// before the throw, so a failing parser still shows that it was reached.
struct RecordingParser {
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> calls;
    bool fail = false;
    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& enc) {
        calls.emplace_back(data, enc);
        if (fail) throw std::runtime_error("bad document");
    }
};

// The number in ssid1_userinfos is the server's position in the ssids list, counted from 1, not
// its id. Here s1 appears first and gathers u1 and u3, although u2 of s2 stands between them.
TEST(XJCmdUtilTest, UsersAreGroupedByServerInOrderOfFirstAppearance) {
    const XJCmdUtil::Users users = {user("u1", "s1", "A"), user("u2", "s2", "B"), user("u3", "s1", "C")};
    XJBaseCommand withNames;
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(&withNames, users, true);
    EXPECT_EQ(withNames.getProp("ssids"), "s1,s2");
    EXPECT_EQ(withNames.getProp("ssid1_userinfos"), "u1;A|u3;C");
    EXPECT_EQ(withNames.getProp("ssid2_userinfos"), "u2;B");

    XJBaseCommand withoutNames;
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(&withoutNames, users, false);
    EXPECT_EQ(withoutNames.getProp("ssid1_userinfos"), "u1|u3");
    EXPECT_EQ(withoutNames.getProp("ssid2_userinfos"), "u2");
    EXPECT_EQ(withoutNames.getProp("ssid3_userinfos"), std::nullopt);
}

// '|' separates members and ';' separates id from name, so both are removed from names. Left in,
// "Eve|u9;Mallory" would read as a second member u9.
TEST(XJCmdUtilTest, NamesCannotAddMembersToTheList) {
    XJBaseCommand command;
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(&command, {user("u1", "s1", "Eve|u9;Mallory")}, true);
    EXPECT_EQ(command.getProp("ssid1_userinfos"), "u1;Eveu9Mallory");
}

TEST(XJCmdUtilTest, MissingCommandOrUsersSetNothing) {
    XJBaseCommand command;
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(&command, {}, true);
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(nullptr, {user("u1", "s1", "A")}, true);
    EXPECT_TRUE(command.getPropDict().empty());
}

// Unlike the grouped props, these lists have one entry for each user, so a shared server appears
// twice. There is no separator after the last entry, and an empty list gives empty text.
TEST(XJCmdUtilTest, JoinedListsKeepOrderAndDuplicates) {
    const XJCmdUtil::Users users = {user("u1", "s1", "A"), user("u2", "s1", "B")};
    EXPECT_EQ(XJCmdUtil::getUserIDsByUserArray(users), "u1;u2");
    EXPECT_EQ(XJCmdUtil::getSSIDsByUserArray(users), "s1;s1");
    EXPECT_EQ(XJCmdUtil::getNamesByUserArray(users), "A;B");
    EXPECT_EQ(XJCmdUtil::getUserIDsByUserArray({users[0]}), "u1");
    EXPECT_EQ(XJCmdUtil::getUserIDsByUserArray({}), "");
    EXPECT_EQ(XJCmdUtil::getUserIDsByUsers({"a", "b", "a"}), "a;b;a");
}

// The same mark "1" covers both formats, so the unpacker has to recognise which one it was given.
TEST(XJCmdUtilTest, ZippedContentIsUnpackedFromGzipOrZlib) {
    const std::string xml = "<list><item/></list>";
    EXPECT_EQ(XJCmdUtil::getUnzipData(commandWith("1", oskit::Gzip::compress(xml))), xml);
    EXPECT_EQ(XJCmdUtil::getUnzipData(commandWith("1", zlibCompressed(xml))), xml);
}

TEST(XJCmdUtilTest, ContentNotMarkedAsZippedIsPassedUnchanged) {
    // Really packed bytes are used so that unpacking by mistake would change the result.
    const std::string packed = oskit::Gzip::compress("x");
    for (const auto& datazip : {std::optional<std::string>(), std::optional<std::string>("0"), std::optional<std::string>("2")}) {
        EXPECT_EQ(XJCmdUtil::getUnzipData(commandWith(datazip, packed)), packed);
    }
}

TEST(XJCmdUtilTest, DamagedOrOversizedZipGivesNothing) {
    EXPECT_EQ(XJCmdUtil::getUnzipData(commandWith("1", "not gzip at all")), std::nullopt);
    // Members of 1 MiB of zeros each, one more than the cap holds, so the test never keeps the
    // whole unpacked text itself.
    const std::size_t member = 1 << 20;
    // Gzip members laid end to end unpack as one stream, so a single packed member can be
    // repeated. The loop runs once more when the total equals the cap: with a cap of 4 MiB it
    // would add five members.
    const std::string packedMember = oskit::Gzip::compress(std::string(member, '\0'));
    std::string bomb;
    for (std::size_t unpacked = 0; unpacked <= oskit::Gzip::kDefaultMaxOutput; unpacked += member) bomb += packedMember;
    EXPECT_EQ(XJCmdUtil::getUnzipData(commandWith("1", bomb)), std::nullopt);
}

TEST(XJCmdUtilTest, ParserGetsContentAndEncodingOrNothingWhenItCannotBeUnpacked) {
    RecordingParser plain;
    XJCmdUtil::parseCmdContent_withProtocol(commandWith(std::nullopt, "<a/>", "UTF8"), plain);
    ASSERT_EQ(plain.calls.size(), 1u);
    EXPECT_EQ(plain.calls[0].first, "<a/>");
    EXPECT_EQ(plain.calls[0].second, "UTF8");

    RecordingParser zipped;
    XJCmdUtil::parseCmdContent_withProtocol(commandWith("1", oskit::Gzip::compress("<b/>")), zipped);
    ASSERT_EQ(zipped.calls.size(), 1u);
    EXPECT_EQ(zipped.calls[0].first, "<b/>");
    EXPECT_EQ(zipped.calls[0].second, std::nullopt);

    // Content that cannot be unpacked never reaches the parser, neither as raw bytes nor as an
    // empty document.
    RecordingParser damaged;
    XJCmdUtil::parseCmdContent_withProtocol(commandWith("1", "garbage"), damaged);
    EXPECT_TRUE(damaged.calls.empty());
}

TEST(XJCmdUtilTest, ParserFailureOnZippedContentIsContained) {
    RecordingParser failing;
    failing.fail = true;
    // The single recorded call proves that the exception came from the parser and was stopped
    // inside the helper, rather than the parser being skipped.
    EXPECT_NO_THROW(XJCmdUtil::parseCmdContent_withProtocol(commandWith("1", oskit::Gzip::compress("<b/>")), failing));
    EXPECT_EQ(failing.calls.size(), 1u);
}

}  // namespace
