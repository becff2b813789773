/*
 * Checks the text side of ZODUtility and its string helpers: error and presence texts, file sizes,
 * Base64, label measuring, mail addresses, language choice and device names. The first test
 * installs its own language table, so looked-up texts can be told from built-in ones. Most cases
 * sit at an edge, where a value turns into a fallback or into no value.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/NSStringBase64.h"
#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

// A language table of the app with one error text.
void installTable()
{
    const auto folder = oskit::AppFolders::home() / "Resources";
    oskit::FileManager::createFolder(folder / "en.lproj");
    oskit::FileManager::writeAtomically(folder / "en.lproj/Localizable.json",
                                        R"({"error_code_208":"Wrong password","Online":"On line"})");
    oskit::AppFolders::setResourcesFolder(folder);
    // The reload comes last, once the table is written and its folder set, so that it can pick up
    // the new texts.
    oskit::Localization::reload();
}

TEST(ZODUtilityTexts, ErrorCodesAndPresence)
{
    installTable();
    EXPECT_EQ(ZODUtility::getErrorMsgByCode(-1), "Log in timeout");
    EXPECT_EQ(ZODUtility::getErrorMsgByCode(-2), "Sever access failure. Check your network or try again later");
    EXPECT_EQ(ZODUtility::getErrorMsgByCode(208), "Wrong password");
    // Code 208 finds its text under "error_code_208"; 77 has no entry in the table, so the general
    // text carries the number.
    EXPECT_EQ(ZODUtility::getErrorMsgByCode(77), "unkowned error, error code:77");

    EXPECT_EQ(ZODUtility::getUseStatusDetail(std::nullopt), "Offline");
    EXPECT_EQ(ZODUtility::getUseStatusDetail("0"), "Offline");
    // "On line" with a space is the table's text for the key "Online", which shows that the
    // presence goes through the language table.
    EXPECT_EQ(ZODUtility::getUseStatusDetail("1"), "On line");
    EXPECT_EQ(ZODUtility::getUseStatusDetail("5"), "Don't disturb");
    EXPECT_EQ(ZODUtility::getUseStatusDetail("6"), "Unkonw");
    EXPECT_EQ(ZODUtility::getUseStatusDetail(""), "Unkonw");
}

TEST(ZODUtilityTexts, FileSizesEndAtTheTerabyte)
{
    // The unit is chosen before rounding: 1048575 bytes are still below 1048576, so they are shown
    // in KB, and 1023.999 rounds to 1024.00. From 2 to the power of 40 on there is no text.
    const std::pair<std::uint64_t, std::optional<std::string>> cases[] = {
        {0, "0B"},           {1023, "1023B"},        {1024, "1.00KB"},
        {1048575, "1024.00KB"}, {1048576, "1.00M"}, {1536ull << 20, "1.50G"},
        {(1ull << 40) - 1, "1024.00G"}, {1ull << 40, std::nullopt}, {UINT64_MAX, std::nullopt},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(NSStringFileSize::getFileSize(bytes), text) << bytes;
}

TEST(ZODUtilityTexts, Base64IsStrictAndGivesUtf8)
{
    EXPECT_EQ(NSStringBase64::encodeBase64("日本"), "5pel5pys");
    EXPECT_EQ(NSStringBase64::decodeBase64("5pel5pys"), "日本");
    EXPECT_EQ(NSStringBase64::decodeBase64(""), "");
    EXPECT_FALSE(NSStringBase64::decodeBase64("5pel\n5pys").has_value());  // a line break is outside the alphabet
    EXPECT_FALSE(NSStringBase64::decodeBase64("5pe!").has_value());
    EXPECT_FALSE(NSStringBase64::decodeBase64("/w==").has_value());  // the byte 0xFF is no UTF-8
}

TEST(ZODUtilityTexts, MeasuringEmailsLanguagesAndValues)
{
    const auto font = oskit::ui::UIFont::systemFontOfSize(50);
    EXPECT_EQ(ZODUtility::calculateLabelSizeOfContent_withFont_maxSize("", font, {100, 100}),
              (oskit::ui::CGSize{20, 22}));
    // A missing text measures the same as an empty one.
    EXPECT_EQ(ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(std::nullopt, font, {100, 100}),
              (oskit::ui::CGSize{20, 22}));
    const auto size = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize("Hello there, world", font, {100, 1000});
    EXPECT_LE(size.width, 100);
    EXPECT_GT(size.height, font.lineHeight());  // wrapped onto several lines

    EXPECT_TRUE(ZODUtility::checkEmailValidationWithAddress("a.b+c@mail.example.com"));
    for (const char* bad : {"", "a@b", "a@b.c", "a@b.toolong", "a b@c.de", "@c.de"}) {
        EXPECT_FALSE(ZODUtility::checkEmailValidationWithAddress(bad)) << bad;
    }
    // A very long address must be turned down too, without the check running out of stack or time.
    EXPECT_FALSE(ZODUtility::checkEmailValidationWithAddress(std::string(200000, 'a') + "@" + std::string(200000, '.')));

    // This has to run before the list is stored below; afterwards the first entry, "zh-Hans", is
    // the answer.
    EXPECT_FALSE(ZODUtility::currentLanguage().has_value());
    Json::Value languages(Json::arrayValue);
    languages.append("zh-Hans");
    languages.append("en");
    oskit::UserDefaults::standard()->setObject("AppleLanguages", languages);
    EXPECT_EQ(ZODUtility::currentLanguage(), "zh-Hans");

    EXPECT_FALSE(ZODUtility::objectWithObject(Json::Value()).has_value());
    EXPECT_FALSE(ZODUtility::objectWithObject(Json::Value("")).has_value());
    EXPECT_FALSE(ZODUtility::objectWithObject(Json::Value(Json::arrayValue)).has_value());
    // Zero is a value and is kept, unlike null, an empty string or an empty array.
    EXPECT_EQ(ZODUtility::objectWithObject(Json::Value(0)), Json::Value(0));
    EXPECT_EQ(ZODUtility::stringWithUTF8String("é"), "é");
    EXPECT_FALSE(ZODUtility::stringWithUTF8String(nullptr).has_value());
    // 0xC3 opens a two-byte UTF-8 character whose second byte is absent, so the text is invalid.
    EXPECT_FALSE(ZODUtility::stringWithUTF8String("\xc3").has_value());
}

TEST(ZODUtilityTexts, DeviceNames)
{
    // This machine's identifier is either in the table or given back unchanged.
    const std::string name = ZODUtility::iphoneType();
    EXPECT_FALSE(name.empty());
#if defined(__x86_64__)
    EXPECT_EQ(name, "iPhone Simulator");
#endif
}

}  // namespace
