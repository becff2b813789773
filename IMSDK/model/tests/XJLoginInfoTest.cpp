/*
 * Checks the per-user download and upload folders. Asking for a path also creates the folder under
 * Documents, and the path is returned even when that fails. The folder names must not follow the
 * interface language, and the user name may add only one folder level.
 */
#include "IMSDK/model/XJLoginInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/tests/TemporaryFolder.h"

namespace {

class XJLoginInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the static root at a temporary folder, so the directories made by the getters
        // stay out of the real home; TearDown resets it.
        oskit::AppFolders::setRoot(home_.path);
        documents_ = oskit::AppFolders::documents().string();
    }
    void TearDown() override
    {
        oskit::AppFolders::setRoot({});
    }

    TemporaryFolder home_;
    std::string documents_;
};

} // namespace

TEST_F(XJLoginInfoTest, UserFoldersAreMadeUnderTheDocumentsFolder)
{
    XJLoginInfo info;
    info.setUserName("lilei");
    EXPECT_EQ(info.downloadPath(), documents_ + "/lilei/Downloads");
    EXPECT_EQ(info.uploadPath(), documents_ + "/lilei/Uploads");
    EXPECT_TRUE(std::filesystem::is_directory(documents_ + "/lilei/Downloads"));
    EXPECT_TRUE(std::filesystem::is_directory(documents_ + "/lilei/Uploads"));

    // Without a user name the path keeps an empty part, "//", which the file system treats as a
    // single slash.
    XJLoginInfo anonymous;
    EXPECT_EQ(anonymous.downloadPath(), documents_ + "//Downloads");
    EXPECT_TRUE(std::filesystem::is_directory(documents_ + "/Downloads"));
}

TEST_F(XJLoginInfoTest, UserFoldersKeepTheirNamesInEveryLanguage)
{
    const auto lproj = home_.path / "resources" / "zz.lproj";
    std::filesystem::create_directories(lproj);
    std::ofstream(lproj / "Localizable.json") << R"({"Downloads": "Telechargements", "Uploads": "Envois"})";
    oskit::AppFolders::setResourcesFolder(home_.path / "resources");
    oskit::Localization::setLanguage("zz");
    oskit::Localization::reload();
    // Proves the translation is really active; otherwise the checks below would pass without
    // testing anything.
    ASSERT_EQ(oskit::Localization::localizedString("Downloads"), "Telechargements");

    XJLoginInfo info;
    info.setUserName("lilei");
    EXPECT_EQ(info.downloadPath(), documents_ + "/lilei/Downloads");
    EXPECT_EQ(info.uploadPath(), documents_ + "/lilei/Uploads");

    // Language and resources folder are shared by the whole process and TearDown resets only the
    // root, so they are put back here.
    oskit::Localization::setLanguage("");
    oskit::Localization::reload();
    oskit::AppFolders::setResourcesFolder({});
}

TEST_F(XJLoginInfoTest, ServerGivenUserNameCannotLeaveTheDocumentsFolder)
{
    for (const char* name : {"../../escape", "..", "a/../../b"}) {
        XJLoginInfo info;
        info.setUserName(name);
        const auto path = std::filesystem::weakly_canonical(info.downloadPath());
        const auto documents = std::filesystem::weakly_canonical(documents_);
        // Two levels above Downloads must be Documents itself, so "a/../../b" has to end up as one
        // folder name.
        EXPECT_EQ(path.parent_path().parent_path(), documents) << name;
    }
}

TEST_F(XJLoginInfoTest, FolderThatCannotBeMadeIsLoggedAndStillAnswered)
{
    std::filesystem::create_directories(documents_);
    // A regular file in the user folder's place makes creating anything below it fail.
    std::ofstream(documents_ + "/blocked") << "a file where the folder should go";
    // Must exist before uploadPath() is called to catch its message.
    oskit::ConsoleCapture console;
    XJLoginInfo info;
    info.setUserName("blocked");
    EXPECT_EQ(info.uploadPath(), documents_ + "/blocked/Uploads");
    EXPECT_EQ(console.messages(), std::vector<std::string>{"Fatal error: unable to create directory " +
                                                           documents_ + "/blocked/Uploads"});
}
