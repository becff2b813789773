// The SDK facade, the module configuration, the option parser and the command value helpers.
#include <gtest/gtest.h>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfParseJsonDataModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/NSDictionaryContainKey.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/LogCapture.h"

namespace {

// The facade is one process-wide object, so credentials set here outlive a step that only reads
// them; the closing init with unparsable text leaves none for later tests.
TEST(ZAVudeRivTest, InitHandsTheCredentialsToTheConferenceKitWithoutLoggingThem) {
  ConfKitDataExchange dataExchange;
  ZAVudeRiv& sdk = ZAVudeRiv::shareInstance();
  EXPECT_EQ(&sdk, &ZAVudeRiv::shareInstance());
  EXPECT_EQ(ZAVudeRiv::version(), "1.0.0.36");
  // Capturing starts before init, so the loop further down covers each message logged by both init
  // and initModule.
  oskit::LogCapture log;
  EXPECT_EQ(sdk.init(R"({"appKey":"k1","appPwd":"topsecret"})"), 0);
  EXPECT_FALSE(sdk.appKey());
  // Before the conference kit is initialised only it exists.
  EXPECT_NE(sdk.confUIModuleKit(), nullptr);
  EXPECT_EQ(sdk.videoUIModuleKit(), nullptr);
  EXPECT_EQ(sdk.wbUIModuleKit(), nullptr);
  EXPECT_EQ(sdk.confUserlistModuleKit(), nullptr);
  EXPECT_EQ(sdk.confToolbarModuleKit(), nullptr);
  // Module 3 is binary 11, so only the two lowest bits are set: afterwards the audio kit exists
  // while the dsUI kit stays null. The password was not empty, hence no safe mode.
  ASSERT_EQ(sdk.confUIbuiness().initModule(R"({"module":3})"), 0);
  EXPECT_FALSE(sdk.confUIbuiness().isSafeMode());
  EXPECT_NE(sdk.audioModuleKit(), nullptr);
  EXPECT_EQ(sdk.dsUIModuleKit(), nullptr);
  for (const std::string& line : log.messages()) EXPECT_EQ(line.find("topsecret"), std::string::npos) << line;

  // An empty password is safe mode at the next initialisation; text that is not JSON clears both.
  sdk.init(R"({"appKey":"k1","appPwd":""})");
  // A kit of its own takes the empty password directly, so the shared kit initialised above does
  // not influence the result.
  auto kit = std::make_shared<TBUIConfModuleKitImpl>();
  kit->setAppKey(std::string("k1"));
  kit->setAppPwd(std::string(""));
  ASSERT_EQ(kit->initModule("{}"), 0);
  EXPECT_TRUE(kit->isSafeMode());
  EXPECT_EQ(sdk.init("nonsense"), 0);
}

TEST(ConfConfigContextTest, MaskQueriesAndConferenceType) {
  ConfConfigContext config;
  // The default -1 has all bits set, which is why the toolbar query is true before any setModule
  // call.
  EXPECT_EQ(config.module(), -1);
  EXPECT_TRUE(config.isAutoAdjustVideoBitrat());
  EXPECT_FALSE(config.isHasHost());
  EXPECT_TRUE(config.hasModuleConfToolbar());
  config.setModule(8);
  EXPECT_TRUE(config.hasModuleAnt());
  EXPECT_FALSE(config.hasModuleVideo());
  // 1 << 11 is 2048. Bit 3, the 8 that answered for hasModuleAnt, is clear again, so setModule
  // replaces the mask and does not add to it.
  config.setModule(1 << 11);
  EXPECT_FALSE(config.hasModuleAnt());
  EXPECT_FALSE(config.hasModuleConfToolbar());
  // 5 is not kept but read back as 3, whereas 4 below is kept as it is.
  config.setConfType(5);
  EXPECT_EQ(config.confType(), 3u);
  config.setConfType(4);
  EXPECT_EQ(config.confType(), 4u);
}

TEST(ConfParseJsonDataModuleTest, TalkModeComesFromTheOptionOrIsZero) {
  ConfParseJsonDataModule options;
  EXPECT_TRUE(options.parseOptionJsonData(R"({"talkMode":1})"));
  EXPECT_EQ(options.talkMode(), 1u);
  // Unparsable text still counts as success, and it resets the 1 from the previous call to 0
  // instead of leaving a stale mode.
  EXPECT_TRUE(options.parseOptionJsonData("not json"));
  EXPECT_EQ(options.talkMode(), 0u);
  options.parseOptionJsonData(R"({"talkMode":"2"})");
  EXPECT_EQ(options.talkMode(), 2u);
  options.unInitModule();
  EXPECT_EQ(options.talkMode(), 0u);
}

TEST(ContainKeyTest, NullAndMissingValuesDoNotCount) {
  const Json::Value command = oskit::JsonText::parse(R"({"module":null,"hashost":false,"sitename":""})").value();
  EXPECT_FALSE(containKey(command, "module"));
  EXPECT_FALSE(containKey(command, "talkMode"));
  EXPECT_FALSE(containKey(command, nullptr));
  // Presence is what counts, not truth: false and the empty string are values, null is not.
  EXPECT_TRUE(containKey(command, "hashost"));
  EXPECT_TRUE(containKey(command, "sitename"));
  // JsonCpp does not allow a member lookup on a string value, so the helper has to cope with a
  // command that is no object.
  EXPECT_FALSE(containKey(Json::Value("text"), "module"));
}

TEST(ConfLogMaskingTest, PasswordsOfACommandAreMaskedAndOtherTextIsReducedToItsLength) {
  const std::string masked = ConfLogMasking::maskedCommand(
      R"({"meetingPassword":"a1","userPwd":"b2","meetingHostPwd":"c3","appPwd":"d4","meetingId":"77"})");
  for (const char* secret : {"a1", "b2", "c3", "d4"}) EXPECT_EQ(masked.find(secret), std::string::npos) << secret;
  EXPECT_NE(masked.find("77"), std::string::npos);
  // 5 characters for the opening tag, 3 for the text and 6 for the closing tag make 14.
  EXPECT_EQ(ConfLogMasking::maskedCommand("<xml>key</xml>"), "<14 bytes>");
}

}  // namespace
