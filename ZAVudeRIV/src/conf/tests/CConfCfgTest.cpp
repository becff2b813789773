/*
 * Feeds settings texts to a parser and checks the fields it leaves behind, its 0 or 1 return value
 * and what it writes to the log. A settings text is a JSON array of small objects with text
 * values, read from front to back, so the order of the objects decides what is kept when reading
 * ends early. Odd values are mostly replaced or set aside rather than failing the call, which is
 * why the getters are checked after a return of 0. Ids that do not fit are listed by key, and a
 * reset to defaults clears that list. The log tests match fixed pieces of message text.
 */
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <json/writer.h>

#include "oskit/foundation/VirtualClockScope.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace {

// The site's form: an array of one-key objects with text values.
std::string Config(const std::string& aObjects) { return "[" + aObjects + "]"; }

TEST(CConfCfgTest, ReadsTheSiteSettingsOneKeyPerObject) {
  CConfCfg cfg;
  // The bare 3 among the objects is skipped: the two objects after it are still read, as the user
  // id and the log address show below. The repeated key and the object with two keys are there on
  // purpose.
  EXPECT_EQ(cfg.ParseCfgInfo(Config(R"({"meetingId":"1234"},{"userSequenceId":"64008"},)"
                                    R"({"meetingId":"99","siteId":"5"},{"showExitMtgAlertDlg":"1"},)"
                                    R"({"meetingScheduledTime":"0"},{"VideoMaxFreq":"45"},{"clientLanguage":"fr"},)"
                                    R"({"userDisplayName":"5byg5LiJ"},{"meetingTopic":"YWJj"},{"tbMainData":"db"},)"
                                    R"({"industryVersion":"2"},{"isUserHost":"1"},{"isBystander":"7"},)"
                                    R"({"DefMic":"-1"},{"DefVideo":"0"},{"isLoadLocalBoard":"0"},)"
                                    R"({"CDNPublishURL":"rtmp://a"},{"CDNPublishURL":"rtmp://b"},)"
                                    R"(3,{"userId":"12abc"},{"logWsdl":"http://h:8181/webService/service.php"})")
                                 .c_str()),
            0);
  // Of an object's keys only the first in the order they are tried is read: "siteId" comes first.
  EXPECT_EQ(cfg.GetConfId(), 1234);
  // The object holding both keys gives the site id 5, while its "99" does not replace the meeting
  // id 1234 read earlier.
  EXPECT_EQ(cfg.GetSiteId(), 5);
  EXPECT_EQ(cfg.GetUserSeqId(), 64008);
  // The flag is read the other way round: "1" gives false here, and "0" gives true for the second
  // configuration below.
  EXPECT_FALSE(cfg.IsShowExitMtgAlertDlg());
  // A scheduled time of "0" does not stay zero but comes out as 30.
  EXPECT_EQ(cfg.GetMtgScheduledTime(), 30);
  // 45 comes out as 30, while 15 further down is kept as it is.
  EXPECT_EQ(cfg.GetVideoMaxFreq(), 30);
  EXPECT_EQ(cfg.GetLanguageCode(), 1);
  // The display name and the topic arrive in Base64: "5byg5LiJ" decodes to the six UTF-8 bytes
  // expected here, and "YWJj" to "abc".
  EXPECT_STREQ(cfg.GetNickName(), "\xE5\xBC\xA0\xE4\xB8\x89");
  EXPECT_STREQ(cfg.GetMeetingTopic(), "abc");
  // The stored name gains a trailing dot, "db" becoming "db.".
  EXPECT_STREQ(cfg.GetDatabase(), "db.");
  EXPECT_EQ(cfg.GetIndustryVersion(), 2);
  EXPECT_EQ(cfg.GetSwitch1(), 0);
  EXPECT_EQ(cfg.GetSwitch2(), 0);
  EXPECT_EQ(cfg.IsHost(), 1);
  EXPECT_TRUE(cfg.IsBystander());
  // "-1" turns the microphone default off, whereas "0" turns the video default on, so zero does
  // not mean off for these settings. The local board, also "0", is likewise loaded.
  EXPECT_EQ(cfg.IsDefMic(), 0);
  EXPECT_EQ(cfg.IsDefVideo(), 1);
  EXPECT_TRUE(cfg.IsLoadLocalBoard());
  std::string url = "unchanged";
  // Of two objects with the same key the first one answers.
  EXPECT_EQ(cfg.GetConfigText("CDNPublishURL", url), "rtmp://a");
  // A key that was not sent leaves the caller's text alone, so it still holds the address from the
  // call before.
  EXPECT_EQ(cfg.GetConfigText("missing", url), "rtmp://a");
  char buffer[6];
  // Six bytes hold five characters and the terminating zero, so the address is cut to "rtmp:" and
  // the call still returns 1.
  EXPECT_EQ(cfg.GetConfigTextToBuffer("CDNPublishURL", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "rtmp:");
  EXPECT_EQ(cfg.GetConfigTextToBuffer("", buffer, sizeof buffer), 0);
  EXPECT_EQ(cfg.GetConfigInt("other", 7), 7);
  // The leading digits are enough for this id: "12abc" gives 12. The sequence id is stricter and
  // refuses such a text.
  EXPECT_EQ(cfg.GetUserId(), 12);
  EXPECT_STREQ(cfg.GetLogWsdl(), "http://h:8181/webService/service.php");

  CConfCfg english;
  english.ParseCfgInfo(Config(R"({"clientLanguage":"en"},{"VideoMaxFreq":"15"},{"showExitMtgAlertDlg":"0"})").c_str());
  EXPECT_EQ(english.GetLanguageCode(), 2);
  EXPECT_EQ(english.GetVideoMaxFreq(), 15);
  EXPECT_TRUE(english.IsShowExitMtgAlertDlg());

  // The reset overwrites what was parsed: language 2 goes back to 1 and the frequency 15 back to
  // 30.
  english.InitDefaults();
  EXPECT_EQ(english.GetLanguageCode(), 1);
  EXPECT_EQ(english.GetVideoMaxFreq(), 30);
  EXPECT_EQ(english.GetConfType(), 2);
}

TEST(CConfCfgTest, RefusesWhatIsNotAnArrayOfTexts) {
  CConfCfg cfg;
  EXPECT_EQ(cfg.ParseCfgInfo(nullptr), 1);
  EXPECT_EQ(cfg.ParseCfgInfo("[{\"meetingId\":"), 1);
  // This is sound JSON, but an object at the root is refused, and its meeting id is not taken
  // over.
  EXPECT_EQ(cfg.ParseCfgInfo(R"({"meetingId":"5"})"), 1);
  EXPECT_EQ(cfg.GetConfId(), 0);
  // A bare number at the root returns 0, unlike the object above.
  EXPECT_EQ(cfg.ParseCfgInfo("17"), 0);
  // A value that is no text stops the reading; what came before it stays.
  EXPECT_EQ(cfg.ParseCfgInfo(R"([{"siteId":"4"},{"meetingId":{"x":1}},{"userId":"3"}])"), 0);
  // The return value alone does not show that reading ended early; the user id in the third object
  // stays 0.
  EXPECT_EQ(cfg.GetSiteId(), 4);
  EXPECT_EQ(cfg.GetConfId(), 0);
  EXPECT_EQ(cfg.GetUserId(), 0);
  const std::string log = LogText();
  // These are matched as pieces of text, and the last two differ just in a space and dashes, so
  // rewording a message breaks the test.
  EXPECT_NE(log.find("CConfCfg::ParseCfgInfo()--NULL==pszJson"), std::string::npos);
  EXPECT_NE(log.find("CConfCfg::ParseCfgInfo--json parse fail,--error"), std::string::npos);
  EXPECT_NE(log.find("CConfCfg::ParseCfgInfo--jsonparse fail,error"), std::string::npos);
}

// The meeting, site and user ids fill 32-bit signed fields: a value beyond them is kept out rather
// than wrapped into another meeting or user, and named so that the join can be refused.
TEST(CConfCfgTest, IdsOutOfTheirRangeAreKeptOutAndNamed) {
  // 2147483647 is the largest 32-bit signed value and 2147483648 the first beyond it.
  // 1099511627783 is 2^40 + 7, which would turn into the valid id 7 if its upper bits were
  // dropped. The row of twenty nines does not fit 64 bits either.
  const struct {
    const char* value;
    int read;
    // Zero is a valid id here and also what a refused one reads as, so the list of named keys is
    // what tells them apart.
    bool inRange;
  } cases[] = {
      {"2147483647", 2147483647, true}, {"0", 0, true},           {"7", 7, true},
      {"2147483648", 0, false},         {"1099511627783", 0, false}, {"-1", 0, false},
      {"99999999999999999999", 0, false},
  };
  for (const auto& c : cases) {
    for (const char* key : {"meetingId", "siteId", "userId"}) {
      // A fresh object for each key keeps the list down to the one key under test.
      CConfCfg cfg;
      const std::string json = std::string("[{\"") + key + "\":\"" + c.value + "\"}]";
      // An id out of range does not fail the parse, so a caller has to ask for the list as well.
      ASSERT_EQ(cfg.ParseCfgInfo(json.c_str()), 0);
      const int read = std::string(key) == "meetingId" ? cfg.GetConfId()
                       : std::string(key) == "siteId"  ? cfg.GetSiteId()
                                                       : cfg.GetUserId();
      EXPECT_EQ(read, c.read) << key << " " << c.value;
      EXPECT_EQ(cfg.GetOutOfRangeIds(), c.inRange ? std::vector<std::string>{} : std::vector<std::string>{key})
          << key << " " << c.value;
    }
  }
  CConfCfg cfg;
  cfg.ParseCfgInfo(R"([{"meetingId":"-1"}])");
  cfg.InitDefaults();
  EXPECT_TRUE(cfg.GetOutOfRangeIds().empty());
}

// The sequence id is the user's id in the meeting: a plain decimal number that the two-character
// uid form holds (1 to 64008). Anything else is read as no id and named, never cut to 16 bits or
// wrapped into another attendee's id.
TEST(CConfCfgTest, ASequenceIdIsAPlainNumberTheUidFormHolds) {
  // 65637 is 65536 + 101 and would become attendee 101 if cut to 16 bits. 64009 does fit 16 bits
  // but lies one past the highest id allowed. Leading zeros are accepted, while a sign, a space or
  // a trailing letter is not.
  const struct {
    const char* value;
    uint16_t read;
  } cases[] = {
      {"1", 1},  {"64008", 64008}, {"007", 7}, {"0", 0},  {"64009", 0}, {"65637", 0}, {"70000", 0},
      {"12a", 0}, {"-5", 0},       {" 7", 0},  {"+7", 0}, {"", 0},      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    CConfCfg cfg;
    ASSERT_EQ(cfg.ParseCfgInfo(Config(std::string(R"({"userSequenceId":")") + c.value + R"("})").c_str()), 0);
    EXPECT_EQ(cfg.GetUserSeqId(), c.read);
    // Unlike the ids above, 0 is itself out of range here, so a reading of 0 goes with the key
    // being named.
    EXPECT_EQ(cfg.GetOutOfRangeIds(), c.read ? std::vector<std::string>{} : std::vector<std::string>{"userSequenceId"});
  }
}

// Nesting deeper than the JSON reader goes is refused like any unreadable text, as the reply and
// as the permissions inside it.
TEST(CConfCfgTest, RefusesNestingTooDeepToRead) {
  CConfCfg cfg;
  // The brackets balance, so depth is the sole reason to refuse this text.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_EQ(cfg.ParseCfgInfo(deep.c_str()), 1);
  // The deep text is now a string value, so the outer array stays shallow and parses. Failing to
  // read it as permissions does not stop the reading: the site id after it is still taken.
  const std::string permissions = "[{\"Permissions\":\"" + deep + "\"},{\"siteId\":\"4\"}]";
  EXPECT_EQ(cfg.ParseCfgInfo(permissions.c_str()), 0);
  EXPECT_EQ(cfg.GetSiteId(), 4);
}

TEST(CConfCfgTest, PermissionsGrantBitsByTheirConditions) {
  CConfCfg cfg;
  const char* permissions =
      R"([{"ModuleName":"mcAudio","value":"0","display":true},{"ModuleName":"mcVideo","value":"1"},)"
      R"({"ModuleName":"mcWB","value":20,"display":true},{"ModuleName":"documentSharing","value":"-1"},)"
      R"({"ModuleName":"videoBroadcastNumber","value":"25"},{"ModuleName":"audioNumber","value":"0"},)"
      R"({"ModuleName":"videoOutputSize","value":"640*480"},{"ModuleName":"unknown","value":"0"},)"
      R"({"ModuleName":5},{"ModuleName":""},{"ModuleName":"vote","value":[1],"display":"yes"}])";
  Json::Value config(Json::arrayValue);
  // The permissions are JSON inside a JSON text. append returns the element just added, so the key
  // goes into the new object, and the writer escapes the inner quotes.
  config.append(Json::Value(Json::objectValue))["Permissions"] = permissions;
  Json::StreamWriterBuilder writer;
  EXPECT_EQ(cfg.ParseCfgInfo(Json::writeString(writer, config).c_str()), 0);

  EXPECT_TRUE(cfg.HasPermission(0x800 | 0x1000 | 0x40000000000 | 0x400000000000 | 0x80000000000));
  EXPECT_FALSE(cfg.HasPermission(0x400));
  EXPECT_FALSE(cfg.HasPermission(0x4000));
  EXPECT_TRUE(cfg.HasPermission(0x80000));  // a value of another type reads as the empty text: 0
  EXPECT_EQ(cfg.GetDisplayMask(), 0x2u);
  // The whiteboard's value was sent as the number 20 rather than as text, and it is accepted.
  EXPECT_EQ(cfg.GetWhiteboardPageLimit(), 20);
  EXPECT_EQ(cfg.GetDocShareLimit(), 0);
  EXPECT_EQ(cfg.GetPermission(0x40000000000).param1, 16);
  EXPECT_EQ(cfg.GetPermission(0x400000000000).param1, 65535);
  // "640*480" is split at the asterisk into the two parameters.
  EXPECT_EQ(cfg.GetPermission(0x80000000000).param1, 640);
  EXPECT_EQ(cfg.GetPermission(0x80000000000).param2, 480);
  // A refused or unknown module still leaves an entry with module bit 0; the first is mcVideo's.
  EXPECT_EQ(cfg.GetPermission(0).param1, 1);

  // The update takes effect on the entry already there: the page limit drops from 20 to 5.
  cfg.UpdatePermission({0x1000, false, 5, 0});
  EXPECT_EQ(cfg.GetWhiteboardPageLimit(), 5);
  cfg.RemovePermission(0x800);
  EXPECT_FALSE(cfg.HasPermission(0x800));
}

TEST(CConfCfgTest, SecretsNeverReachTheLog) {
  CConfCfg cfg;
  cfg.ParseCfgInfo(Config(R"({"meetingPwd":"pw-meeting-1"},{"siteKey":"key-site-2"},{"sitePwd":"pw-site-3"},)"
                          R"({"meetingKey":"key-meeting-4"},{"meetingHostPwdCode":"pw-host-5"},{"userName":"alice"})")
                       .c_str());
  // Masking concerns the log alone; the getter still returns the key in full.
  EXPECT_STREQ(cfg.GetConfKey(), "key-meeting-4");
  const std::string log = LogText();
  // An ordinary value must show up in the log, otherwise the search for secrets below would also
  // pass on an empty log.
  EXPECT_NE(log.find("CConfCfg::ParseCfgInfo()--m_strUserName = alice"), std::string::npos);
  EXPECT_NE(log.find("CConfCfg::ParseCfgInfo()--m_strConfKey = ***"), std::string::npos);
  for (const char* secret : {"pw-meeting-1", "key-site-2", "pw-site-3", "key-meeting-4", "pw-host-5"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

TEST(CConfCfgTest, ServerTimeOffsetFromPlausibleTimestampsOnly) {
  // The clock is set in microseconds, hence the factor of a million. Holding it still lets the
  // offset be compared exactly.
  oskit::VirtualClockScope clock(1500000000LL * 1000000);
  CConfCfg cfg;
  // One second below the lowest accepted timestamp: it is ignored and the offset stays 0.
  cfg.SetServerTimestamp(1420041599);
  EXPECT_EQ(cfg.GetServerTimeOffset(), 0);
  cfg.SetServerTimestamp(4575715201);
  EXPECT_EQ(cfg.GetServerTimeOffset(), 0);
  cfg.SetServerTimestamp(1420041600);
  // The offset is server time minus local time, here -79958400 seconds, so it is negative when the
  // server is behind.
  EXPECT_EQ(cfg.GetServerTimeOffset(), 1420041600LL - 1500000000LL);
  cfg.SetClientCode(1061);
  EXPECT_EQ(cfg.GetSwitch1(), 0);
}

}  // namespace
