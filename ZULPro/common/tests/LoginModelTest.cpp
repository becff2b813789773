/*
 * Checks what a login leaves behind for the next launch: settings in the user defaults, the
 * password in the keychain, and a database file named after the user. A launch is played by
 * loaded(), which builds a new LoginModel and lets it read the store, while storeFile() parses the
 * preferences file itself to show what really reached the disk. The store, the keychain, the
 * shared model and the signed-in user are process-wide, so the tests write the values they need
 * first. The first-launch test instead needs a store without a saved login.
 */
#include <gtest/gtest.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/board/ActiveRecordDatabase.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"

namespace {

std::shared_ptr<oskit::UserDefaults> store()
{
    return oskit::UserDefaults::standard();
}

// Builds a separate model instead of using the shared one, so what it holds comes from initData
// reading the store and not from values set earlier in memory.
std::shared_ptr<LoginModel> loaded()
{
    auto model = std::make_shared<LoginModel>();
    model->initData();
    return model;
}

// The store as a fresh process reads it from its file.
Json::Value storeFile()
{
    // A missing or unreadable file gives a null value, in which no key is found.
    const auto bytes = oskit::FileManager::readFile(oskit::AppFolders::preferences() / "standard.json");
    return bytes ? oskit::JsonText::parse(*bytes).value_or(Json::Value()) : Json::Value();
}

TEST(LoginModel, AFirstLaunchHasTheDefaults)
{
    const auto model = LoginModel::sharedInstance();
    EXPECT_FALSE(model->userName().has_value());
    EXPECT_FALSE(model->password().has_value());
    EXPECT_FALSE(model->userid().has_value());
    EXPECT_EQ(model->server_ip(), "");
    // Unlike the address and the domain, the port has a default that is not empty.
    EXPECT_EQ(model->server_port(), "6661");
    EXPECT_EQ(model->domain(), "");
    EXPECT_EQ(model->profile_edit(), 0);
    EXPECT_EQ(model->msg_ace(), 0);
    EXPECT_FALSE(model->loginInfo());
    // The folder is there although this test has opened no database.
    EXPECT_TRUE(oskit::FileManager::isFolder(oskit::AppFolders::documents() / "Database"));
}

TEST(LoginModel, StoredValuesLoadAsTheyStandWithTheDomainTrimmed)
{
    // The space, tab and newline around the name go, leaving "acme".
    store()->setString("zuldomain", " \tacme\n");
    store()->setString("zulserver_ip", "");
    store()->setString("zulserver_port", "7000");
    store()->setString("zulprofile_edit", "15");  // read through the store's own conversion
    store()->setInteger("zulmsg_ace", 32);
    const auto model = loaded();
    EXPECT_EQ(model->domain(), "acme");
    EXPECT_EQ(model->server_ip(), "");
    EXPECT_EQ(model->server_port(), "7000");
    EXPECT_EQ(model->profile_edit(), 15);
    EXPECT_EQ(model->msg_ace(), 32);
}

TEST(LoginModel, ThePasswordIsKeptInTheKeychainNotAmongTheSettings)
{
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("u42");
    info->setSSID("s1");
    info->setUserName("Alice Real");
    info->setWebserver("http://web.example");
    info->setPIC("/pic/a.jpg");
    info->setProfile_edit(9);

    auto model = loaded();
    // The name has to be set before saving, because the keychain files the password under it as
    // the account.
    model->setUserName("alice");
    model->setPassword("s3cret");
    model->setLoginInfo(info);
    model->saveLoginSettings();

    // The test does not synchronize the store itself, so saveLoginSettings must already have
    // written the file.
    const Json::Value saved = storeFile();
    EXPECT_FALSE(saved.isMember("zulpassword"));
    // Searches the whole text, so the password cannot hide under another key either.
    EXPECT_EQ(saved.toStyledString().find("s3cret"), std::string::npos);
    // Two names are stored: the one typed at login comes from the model, the real one from the
    // login info.
    EXPECT_EQ(saved["zulusername"], "alice");
    EXPECT_EQ(saved["zulusername_real"], "Alice Real");
    EXPECT_EQ(saved["zuluserid"], "u42");
    EXPECT_EQ(saved["zulssid"], "s1");
    EXPECT_EQ(saved["zulwebserver"], "http://web.example");
    EXPECT_EQ(saved["zuluserpic"], "/pic/a.jpg");
    EXPECT_EQ(saved["zulprofile_edit"], 9);
    EXPECT_EQ(oskit::Keychain::passwordForService_account("zulpassword", "alice"), "s3cret");

    // The next launch reads the saved session back, the password from the keychain.
    const auto next = loaded();
    EXPECT_EQ(next->userName(), "alice");
    EXPECT_EQ(next->password(), "s3cret");
    EXPECT_EQ(next->userid(), "u42");

    // Forgetting the login removes the user id from the file and the password from the keychain,
    // but leaves the user name.
    next->forgetLogin();
    EXPECT_FALSE(next->userid().has_value());
    EXPECT_FALSE(storeFile().isMember("zuluserid"));
    EXPECT_FALSE(oskit::Keychain::passwordForService_account("zulpassword", "alice").has_value());
    const auto afterLogout = loaded();
    EXPECT_FALSE(afterLogout->password().has_value());
    EXPECT_EQ(afterLogout->userName(), "alice");  // offered again on the login screen
}

TEST(LoginModel, APasswordSavedInTheClearByAnOlderVersionMovesToTheKeychain)
{
    store()->setString("zulusername", "bob");
    store()->setString("zulpassword", "old-clear");
    // Puts the clear password into the file first, so that its absence later shows that it was
    // removed and not merely never written.
    store()->synchronize();
    // Loading alone makes the move. The entry goes under the stored user name, here "bob".
    const auto model = loaded();
    EXPECT_EQ(model->password(), "old-clear");
    EXPECT_FALSE(storeFile().isMember("zulpassword"));
    EXPECT_EQ(oskit::Keychain::passwordForService_account("zulpassword", "bob"), "old-clear");
}

TEST(LoginModel, TheUserDatabaseIsNamedByUserAndSsidInsideItsFolder)
{
    const auto model = LoginModel::sharedInstance();
    model->setUserid("u42");
    model->setSsid("s1");
    const auto folder = oskit::AppFolders::documents() / "Database";
    EXPECT_EQ(model->userLocalDatabasePath(), (folder / "u42@s1.sqlite").string());
    ASSERT_TRUE(model->openUserLocalDatabase());
    EXPECT_TRUE(oskit::FileManager::exists(folder / "u42@s1.sqlite"));
    EXPECT_TRUE(model->openUserLocalDatabase());  // kept open on the same file

    // The slashes in the id become underscores, so "../../evil" gives one odd file name inside the
    // folder and not a path that leads out of it.
    model->setUserid("../../evil");
    EXPECT_EQ(model->userLocalDatabasePath(), (folder / ".._.._evil@s1.sqlite").string());
    // The path has changed since the last open, so the shared database must switch to the new file
    // instead of keeping the old one.
    ASSERT_TRUE(model->openUserLocalDatabase());
    EXPECT_EQ(oskit::board::ActiveRecordDatabase::shared().path(), (folder / ".._.._evil@s1.sqlite").string());
}

// The app takes a login in half a second after it; what the session stores meanwhile (an
// invitation pushed at sign-in) goes into the signed-in user's database, not the last session's.
TEST(LoginModel, TheUserDatabaseIsTheSignedInSessionsBeforeTheAppHasTakenTheLoginIn)
{
    const auto model = LoginModel::sharedInstance();
    model->setUserid("u1");
    model->setSsid("s1");
    auto session = std::make_shared<XJLoginInfo>();
    session->setUserID("u2");
    session->setSSID("s2");
    // From here the session's ids win over the model's own u1 and s1.
    XJSignedInUser::setLoginInfo(session);
    const auto folder = oskit::AppFolders::documents() / "Database";
    EXPECT_EQ(model->userLocalDatabasePath(), (folder / "u2@s2.sqlite").string());
    // Without a session the path falls back to the ids of the model. This also leaves no signed-in
    // user behind for later tests.
    XJSignedInUser::setLoginInfo(nullptr);
    EXPECT_EQ(model->userLocalDatabasePath(), (folder / "u1@s1.sqlite").string());
}

}  // namespace
