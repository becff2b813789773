/*
 * Checks that the archive's folders and stored preferences follow the signed-in account. Each test
 * signs in through a helper that sets the login and creates the upload and download folders, then
 * asks the shared archive manager for paths or has it save and restore the shared preferences. The
 * managers are single instances and the files lie in the app's real folders, so what one test
 * changes is still there for the next. The preference test relies on this: it expects untouched
 * start values and no archive for its accounts.
 */
#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UserConfig.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"

namespace {

using oskit::FileManager;

// The login comes first because the paths asked for afterwards contain the user's name. The crypt
// folder is left out on purpose of the last test, which checks how it comes to exist.
void signIn(const std::string& userName)
{
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserName(userName);
    LoginModel::sharedInstance()->setLoginInfo(info);
    const auto archive = ArchiveManager::sharedManager();
    archive->makeSurePathExists(archive->absoluteDocPath());
    archive->makeSurePathExists(archive->absoluteFilePath());
}

TEST(ArchiveManager, FoldersKeepTheirNamesInEveryLanguage)
{
    const auto resources = oskit::AppFolders::home() / "Resources";
    FileManager::createFolder(resources / "zh-Hans.lproj");
    FileManager::writeAtomically(resources / "zh-Hans.lproj/Localizable.json",
                                 R"({"Uploads":"上传","Downloads":"下载"})");
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::Localization::setLanguage("zh-Hans");
    // Stops the test unless the translation is really in force; otherwise the English folder names
    // below would prove nothing.
    ASSERT_EQ(oskit::Localization::localizedString("Uploads"), "上传");

    signIn("alice");
    const auto archive = ArchiveManager::sharedManager();
    const std::string documents = oskit::AppFolders::documents().string();
    EXPECT_EQ(archive->absoluteDataPath(), documents + "/alice");
    EXPECT_EQ(archive->absoluteDocPath(), documents + "/alice/Uploads");
    EXPECT_EQ(archive->absoluteFilePath(), documents + "/alice/Downloads");
    EXPECT_TRUE(FileManager::isFolder(documents + "/alice/Uploads"));
    // The slash is replaced, so the account stays one folder inside Documents instead of leading
    // out of it.
    EXPECT_EQ(archive->absoluteDataPathForAccount("../x"), documents + "/.._x");
}

TEST(ArchiveManager, PreferencesFollowTheAccountThatHasAnArchive)
{
    const auto archive = ArchiveManager::sharedManager();
    const auto config = UserConfig::sharedInstance();
    signIn("alice");
    EXPECT_FALSE(archive->restoreUserConfig());  // no archive yet: the start values stay
    EXPECT_TRUE(config->beepOnNewMsg());
    EXPECT_EQ(config->chatFont(), 1);

    config->setBeepOnNewMsg(false);
    config->setChatFont(2);
    ASSERT_TRUE(archive->backupUserConfig());
    // Changed again after the backup, so the 2 expected below can only come from the archive and
    // not from memory.
    config->setChatFont(0);
    EXPECT_TRUE(archive->restoreUserConfig());
    EXPECT_EQ(config->chatFont(), 2);
    EXPECT_FALSE(config->beepOnNewMsg());

    // A second account without an archive keeps the first one's preferences.
    signIn("bob");
    EXPECT_FALSE(archive->restoreUserConfig());
    EXPECT_EQ(config->chatFont(), 2);

    // An archive without "chatfont" restores the small font, not the start value.
    FileManager::writeAtomically(archive->absoluteDataPath() + "/UserConfig.plist",
                                 R"({"beepim":true,"vibrateim":true,"earphoneim":true})");
    EXPECT_TRUE(archive->restoreUserConfig());
    EXPECT_EQ(config->chatFont(), 0);
    EXPECT_TRUE(config->earphoneMode());

    // The escape ends before the "g", which is no hexadecimal digit, so the text starts with a
    // control byte and is no JSON. The refused restore leaves the 0 from the step before.
    FileManager::writeAtomically(archive->absoluteDataPath() + "/UserConfig.plist", "\x01garbage");
    EXPECT_FALSE(archive->restoreUserConfig());
    EXPECT_EQ(config->chatFont(), 0);
}

// Two accounts are needed: a folder made just once, for the first account, would pass for alice
// and fail for bob.
TEST(ArchiveManager, TheCryptFolderOfASecondAccountExistsOnceAskedFor)
{
    signIn("alice");
    const auto archive = ArchiveManager::sharedManager();
    EXPECT_TRUE(FileManager::isFolder(archive->absoluteFileCryptPath()));
    signIn("bob");
    // This call has to come before the folder check, as asking for the path is what creates the
    // folder.
    const std::string crypt = archive->absoluteFileCryptPath();
    EXPECT_EQ(crypt, oskit::AppFolders::documents().string() + "/bob/Crypt");
    EXPECT_TRUE(FileManager::isFolder(crypt));
}

}  // namespace
