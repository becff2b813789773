/*
 * Builds a small resources folder with one subfolder per language and looks texts up in its JSON
 * tables. The folder and the language are static settings, so both must be set before a lookup and
 * stay set after the test. Whatever goes wrong with a table or an entry, the key itself comes
 * back.
 */
#include <gtest/gtest.h>

#include "TemporaryFolder.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"

using namespace oskit;

namespace {

TEST(LocalizationTest, TextsComeFromTheLanguagesTableAndMissingOnesGiveTheKey)
{
    TemporaryFolder bundle;
    AppFolders::setResourcesFolder(bundle.path);
    ASSERT_TRUE(FileManager::createFolder(bundle.path / "en.lproj"));
    ASSERT_TRUE(FileManager::createFolder(bundle.path / "zh-Hans.lproj"));
    ASSERT_TRUE(FileManager::writeAtomically(bundle.path / "en.lproj" / "Localizable.json",
                                             R"({"Logging in": "Logging in...", "count": 3})"));
    ASSERT_TRUE(FileManager::writeAtomically(bundle.path / "zh-Hans.lproj" / "Localizable.json",
                                             R"({"Logging in": "正在登录"})"));
    ASSERT_TRUE(FileManager::writeAtomically(bundle.path / "en.lproj" / "Broken.json", "{"));

    Localization::setLanguage("en");
    EXPECT_EQ(Localization::localizedString("Logging in"), "Logging in...");
    EXPECT_EQ(Localization::localizedString("Please check your network"), "Please check your network");
    EXPECT_EQ(Localization::localizedString("count"), "count");  // not a text
    // A table that does not exist and one that cannot be parsed both fall back to the key.
    EXPECT_EQ(Localization::localizedString("Logging in", "Missing"), "Logging in");
    EXPECT_EQ(Localization::localizedString("Logging in", "Broken"), "Logging in");

    // English texts have already been looked up by now, so this also shows that the switch takes
    // effect on later lookups.
    Localization::setLanguage("zh-Hans");
    EXPECT_EQ(Localization::localizedString("Logging in"), "正在登录");
}

}  // namespace
