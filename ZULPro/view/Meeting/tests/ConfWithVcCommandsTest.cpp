/*
 * Checks the JSON commands that ConfCommands builds for the conference kit by parsing them back
 * and comparing keys and values. One table covers the module, meeting and live commands; further
 * tests cover quoting, passwords taken from the settings and freshly drawn meeting passwords. The
 * table's expectations hold only while the standard settings carry no passwords of their own, so
 * the test that stores some drops its store at the end.
 */
#include <gtest/gtest.h>

#include <json/value.h>

#include <regex>
#include <set>

#include "ZULPro/view/Meeting/ConfCommands.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/UserDefaults.h"

namespace conf_with_vc_commands_test {

// EXPECT does not stop the test, so a text that fails to parse is reported here and goes on as a
// null value, which has no members. The caller's comparisons then fail too instead of reading an
// empty optional.
Json::Value parsed(const std::string& text)
{
    const auto value = oskit::JsonText::parse(text);
    EXPECT_TRUE(value && value->isObject()) << text;
    return value.value_or(Json::Value());
}

// A set makes the comparison independent of the order in which the keys were written.
std::set<std::string> keysOf(const Json::Value& command)
{
    const auto names = command.getMemberNames();
    return {names.begin(), names.end()};
}

TEST(ConfWithVcCommandsTest, EachCommandCarriesItsOwnKeysAndValues)
{
    struct Case {
        const char* name;
        std::string text;
        // The complete key set is compared, so an extra key fails a case just as a missing one
        // does.
        std::set<std::string> keys;
        Json::Value expected;  // the values the case checks
    };
    Json::Value join;
    join["displayname"] = "Ann";
    join["username"] = "Ann@S1";
    join["meetingId"] = "4711";
    join["meetingPassword"] = "012345";
    join["module"] = -1;
    join["showDisplayname"] = false;
    join["supportMuiltVideos"] = false;
    Json::Value create;
    // The start time goes in as a number but is expected as text.
    create["meetingStartTime"] = "1700000000";
    create["autoAdjustVideoBitrate"] = true;
    // An absent user name keeps its key with an empty text, unlike an absent topic, whose key
    // disappears.
    create["username"] = "";
    Json::Value liveJoin;
    // Joining a live carries module 19, while joining a meeting carries -1.
    liveJoin["module"] = 19;
    liveJoin["sitename"] = "site";
    Json::Value liveCreate;
    liveCreate["meetingHostPwd"] = "704219";
    liveCreate["sitename"] = "site";
    Json::Value liveCreateHost;
    liveCreateHost["meetingHostPwd"] = "999999";
    Json::Value init;
    init["appKey"] = "site";
    init["appPwd"] = "5f3a9c27e81b0d64a2c7f9e03b1d8a56";
    Json::Value module;
    module["module"] = -1;
    module["sitename"] = "site";
    module["hashost"] = true;

    const Case cases[] = {
        {"module init", ConfCommands::moduleInit("site"), {"appKey", "appPwd"}, init},
        {"module create", ConfCommands::moduleCreate("site"), {"module", "sitename", "hashost"}, module},
        {"meeting join", ConfCommands::meetingJoin("Ann", "Ann@S1", "4711", "012345", "Topic"),
         {"displayname", "username", "meetingId", "meetingPassword", "meetingTopic", "showDisplayname", "module",
          "supportMuiltVideos"},
         join},
        {"meeting create", ConfCommands::meetingCreate("Ann", std::nullopt, "Topic", "012345", 1700000000, true),
         {"displayname", "username", "meetingTopic", "meetingPassword", "meetingStartTime", "showDisplayname",
          "autoAdjustVideoBitrate"},
         create},
        {"live join", ConfCommands::liveJoin("site", "u1", "u1@S1", "4711", "012345"),
         {"displayname", "username", "meetingId", "meetingPassword", "showDisplayname", "sitename", "module"},
         liveJoin},
        {"live create", ConfCommands::liveCreate("site", "u1", "u1@S1", "Topic", "012345", std::nullopt, false),
         {"sitename", "displayname", "username", "meetingTopic", "meetingPassword", "meetingHostPwd", "showDisplayname",
          "autoAdjustVideoBitrate"},
         liveCreate},
        {"live create with host password",
         ConfCommands::liveCreate("site", "u1", "u1@S1", "Topic", "012345", "999999", false),
         {"sitename", "displayname", "username", "meetingTopic", "meetingPassword", "meetingHostPwd", "showDisplayname",
          "autoAdjustVideoBitrate"},
         liveCreateHost},
        // An absent value leaves out its own key only.
        {"meeting join without topic", ConfCommands::meetingJoin("Ann", "Ann@S1", "4711", "012345", std::nullopt),
         {"displayname", "username", "meetingId", "meetingPassword", "showDisplayname", "module", "supportMuiltVideos"},
         Json::Value(Json::objectValue)},
    };
    for (const Case& c : cases) {
        const Json::Value command = parsed(c.text);
        EXPECT_EQ(keysOf(command), c.keys) << c.name;
        // Only the values listed in the case are compared. The last case lists none, so there the
        // key set alone is checked.
        for (const auto& key : c.expected.getMemberNames()) EXPECT_EQ(command[key], c.expected[key]) << c.name << " " << key;
    }
}

TEST(ConfWithVcCommandsTest, TextsWithQuotesStayValuesOfTheirKeys)
{
    // Pasted between quotes without escaping, this text would end its own value after the "x" and
    // open a second "meetingId" with the value "1". The id checked below must still be the one
    // passed as its own argument.
    const std::string hostile = "x\", \"meetingId\": \"1";
    const Json::Value command = parsed(ConfCommands::meetingJoin(hostile, hostile, "4711", hostile, hostile));
    EXPECT_EQ(command["meetingId"], "4711");
    EXPECT_EQ(command["displayname"], hostile);
    EXPECT_EQ(command["meetingPassword"], hostile);
}

TEST(ConfWithVcCommandsTest, TheApplicationAndLiveHostPasswordsAreSettingsOfTheDeployment)
{
    // The store is set up in memory before any command is built, because the builders are expected
    // to read both passwords from the standard settings.
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString(ConfCommands::kAppPasswordSetting, "site-password");
    defaults->setString(ConfCommands::kLiveHostPasswordSetting, "246802");
    EXPECT_EQ(parsed(ConfCommands::moduleInit("site"))["appPwd"], "site-password");
    // The host password is passed as absent, which is what lets the setting show. The table above
    // has the case where a password given by the caller is used.
    EXPECT_EQ(parsed(ConfCommands::liveCreate("site", "u1", "u1@S1", "Topic", "012345", std::nullopt, false))["meetingHostPwd"],
              "246802");
    // Without this the two passwords would stay in the standard settings for tests run later in
    // the same process.
    oskit::UserDefaults::setStandard(nullptr);
}

// regex_match compares the whole text, so a password drawn as 4711 has to arrive as "004711".
TEST(ConfWithVcCommandsTest, ANewMeetingPasswordIsSixDigits)
{
    const std::regex sixDigits("[0-9]{6}");
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::string password = ConfCommands::newMeetingPassword();
        EXPECT_TRUE(std::regex_match(password, sixDigits)) << password;
        drawn.insert(password);
    }
    // Drawn, not fixed.
    EXPECT_GT(drawn.size(), 150u);
}

}  // namespace conf_with_vc_commands_test
