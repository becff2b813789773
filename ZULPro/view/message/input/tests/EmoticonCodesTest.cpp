/*
 * Checks the two static helpers for emoticon codes and standard emoji. The emoticon table is
 * tested first for the properties that make replacing codes and names unambiguous, then the
 * replacements run in both directions over chosen cases and over the whole table. The preview test
 * works on process-wide state, the resources folder, the localized strings and the loaded face
 * map, so its order of writing, reloading and resetting matters. The emoji test needs no such
 * setup.
 */
#include <gtest/gtest.h>

#include <set>

#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/input/ZEmojiHelper.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"

namespace {

using Replace = NSStringEmojiReplace;

TEST(EmoticonCodes, TableKeepsItsPromises)
{
    const auto& table = Replace::emoticons();
    ASSERT_EQ(table.size(), 58u);
    EXPECT_EQ(table.front().code, "/:wx");
    EXPECT_EQ(table.back().name, "[音乐]");
    for (const auto& a : table) {
        for (const auto& b : table) {
            // Compares addresses, not contents, so a duplicated row would still meet its twin and
            // fail below.
            if (&a == &b) continue;
            // If one code began another, the result would depend on which was tried first. As none
            // does, "/:wxyz" can only be read as "/:wx" followed by "yz".
            EXPECT_FALSE(b.code.starts_with(a.code)) << a.code << " begins " << b.code;
            EXPECT_EQ(b.name.find(a.name), std::string_view::npos) << a.name << " inside " << b.name;
        }
    }
}

TEST(EmoticonCodes, CodesToNamesAndBack)
{
    // In "a/:/:rmb!" the first "/:" begins no code and stays, and the search still finds the one
    // right behind it. In "/:jiongjiong" the code is used once and the rest is plain text.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"no codes here /: [x]", "no codes here /: [x]"},
        {"/:wx/:dx", "[微笑][大笑]"},
        {"/:wxyz", "[微笑]yz"},
        {"/:wx/:wx", "[微笑][微笑]"},
        {"/:jiongjiong", "[囧]jiong"},
        {"/:ok", "[OK]"},
        {"/:WX stays", "/:WX stays"},
        {"a/:/:rmb!", "a/:[人民币]!"},
        {"/:heix/:shuai/:qiang", "[黑线][衰][强]"},
    };
    for (const auto& [wire, shown] : cases) EXPECT_EQ(Replace::faceReplace(wire), shown) << wire;
    EXPECT_EQ(Replace::faceContent("[微笑][大笑]"), "/:wx/:dx");
    EXPECT_EQ(Replace::faceContent("[[微笑]]"), "[/:wx]");
    EXPECT_EQ(Replace::faceContent("[OK] [ok]"), "/:ok [ok]");
    // A missing bracket, a space inside, an unknown name and reversed brackets: a name has to
    // match exactly to be replaced.
    for (const char* unchanged : {"[微笑", "[ 微笑]", "[未知]", "]["}) EXPECT_EQ(Replace::faceContent(unchanged), unchanged);
    // A missing text stays missing, which differs from the empty text that gives an empty result
    // above.
    EXPECT_FALSE(Replace::faceReplace(std::nullopt).has_value());
    EXPECT_FALSE(Replace::faceContent(std::nullopt).has_value());
    // Every row round-trips, also glued to its neighbours.
    std::string all;
    std::string names;
    for (const auto& emoticon : Replace::emoticons()) {
        all += emoticon.code;
        names += emoticon.name;
        EXPECT_EQ(Replace::codeOfName(emoticon.name), emoticon.code);
    }
    // With no separators between the codes, one read too long or too short would spoil those after
    // it.
    EXPECT_EQ(Replace::faceReplace(all), names);
    EXPECT_EQ(Replace::faceContent(names), all);
    EXPECT_FALSE(Replace::codeOfName("[ok]").has_value());
}

TEST(EmoticonCodes, PreviewPlaceholderFollowsTheKeyboardMap)
{
    const auto resources = oskit::AppFolders::home() / "Bundle";
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::Localization::reload();
    // Drops a map that an earlier test in the same process may have loaded.
    Replace::resetFaceMap();
    // No map yet: unchanged, and the map is looked for again later.
    EXPECT_EQ(Replace::faceSubjectReplace("hi [微笑]"), "hi [微笑]");
    oskit::FileManager::createFolder(resources / "en.lproj");
    oskit::FileManager::writeAtomically(resources / "en.lproj/Localizable.json", R"({"[Emoticon]":"[Sticker]"})");
    // The strings were loaded before this file existed, so they must be read again.
    oskit::Localization::reload();
    // Written without another resetFaceMap, which shows that the failed lookup above was not
    // remembered.
    oskit::FileManager::writeAtomically(resources / Replace::FACE_MAP_RESOURCE,
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>smiley_0</key><string>[微笑]</string><key>smiley_1</key><string>[OK]</string>"
        "</dict></plist>");
    // Only names in the map become the placeholder: "[大笑]" is in the emoticon table but not in
    // this map and stays, as does the code "/:dx".
    EXPECT_EQ(Replace::faceSubjectReplace("hi [微笑] /:dx [OK][大笑]"), "hi [Sticker] /:dx [Sticker][大笑]");
    EXPECT_FALSE(Replace::faceSubjectReplace(std::nullopt).has_value());
    // Folder and map are shared by the whole process, so later tests must not inherit them.
    oskit::AppFolders::setResourcesFolder({});
    Replace::resetFaceMap();
}

TEST(EmojiHelper, ListAndDetection)
{
    const auto& emojis = ZEmojiHelper::getEmojis();
    ASSERT_EQ(emojis.size(), 60u);
    EXPECT_EQ(emojis.front(), "😄");
    EXPECT_EQ(emojis[6], "☺");
    EXPECT_EQ(emojis.back(), "💋");
    // A set drops repeats, so a size of 60 means that no emoji is listed twice.
    EXPECT_EQ(std::set<std::string>(emojis.begin(), emojis.end()).size(), 60u);
    // Ties the list to the search: an emoji outside the accepted ranges would fail here.
    for (const auto& emoji : emojis) EXPECT_TRUE(ZEmojiHelper::stringContainsEmoji(emoji)) << emoji;

    // Written as bytes so that the exact code points show, above all at the range's limits,
    // U+1D000 inside and U+1F780 just outside.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"Latin letters", false},
        {"中文名字", false},
        {"\xF0\x9F\x98\x84", true},             // U+1F604
        {"x\xE2\x98\xBA", true},                // U+263A
        {"\xC2\xA9 2024", true},                 // U+00A9
        {"1\xE2\x83\xA3", true},                 // keycap one
        {"\xF0\x9F\x9E\x80", false},             // U+1F780, past the range
        {"e\xCC\x81", false},                    // e with a combining acute: two units, no keycap
        {"\xE2\x84\xA2\xCC\x81", false},         // U+2122 with a combining mark is no longer one unit
        {"\xF0\x9D\x80\x80", true},              // U+1D000, first of the range
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ZEmojiHelper::stringContainsEmoji(text), expected) << text;
}

}  // namespace
