#include "oskit/security/Keychain.h"

#include "oskit/foundation/AppFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using oskit::Keychain;

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("keychain-test-" + std::to_string(::getpid()));
        oskit::AppFolders::setRoot(root);
    }
    void TearDown() override
    {
        oskit::AppFolders::setRoot({});
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(KeychainTest, KeepsItemsPerServiceAndAccountAcrossReads)
{
    EXPECT_FALSE(Keychain::passwordForService_account("app", "zulclient_deviceuuid"));
    ASSERT_TRUE(Keychain::setPassword_forService_account("ABC-123", "app", "zulclient_deviceuuid"));
    ASSERT_TRUE(Keychain::setPassword_forService_account("", "app", "empty"));
    ASSERT_TRUE(Keychain::setPassword_forService_account("other", "other-service", "zulclient_deviceuuid"));

    EXPECT_EQ(Keychain::passwordForService_account("app", "zulclient_deviceuuid"), "ABC-123");
    EXPECT_EQ(Keychain::passwordForService_account("app", "empty"), "") << "empty differs from absent";
    EXPECT_EQ(Keychain::passwordForService_account("other-service", "zulclient_deviceuuid"), "other");

    ASSERT_TRUE(Keychain::setPassword_forService_account("XYZ", "app", "zulclient_deviceuuid"));
    EXPECT_EQ(Keychain::passwordForService_account("app", "zulclient_deviceuuid"), "XYZ");
    EXPECT_TRUE(Keychain::deletePasswordForService_account("app", "zulclient_deviceuuid"));
    EXPECT_FALSE(Keychain::passwordForService_account("app", "zulclient_deviceuuid"));
    EXPECT_TRUE(Keychain::deletePasswordForService_account("app", "never-there"));
    EXPECT_EQ(Keychain::passwordForService_account("other-service", "zulclient_deviceuuid"), "other");
}

TEST_F(KeychainTest, StoreIsReadableByItsOwnerOnly)
{
    ASSERT_TRUE(Keychain::setPassword_forService_account("secret", "app", "account"));
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat(Keychain::storePath().c_str(), &file), 0);
    ASSERT_EQ(::stat(Keychain::storePath().parent_path().c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(KeychainTest, DamagedStoreReadsAsEmptyAndIsRewritten)
{
    std::filesystem::create_directories(Keychain::storePath().parent_path());
    std::ofstream(Keychain::storePath()) << "{not json";
    EXPECT_FALSE(Keychain::passwordForService_account("app", "account"));
    ASSERT_TRUE(Keychain::setPassword_forService_account("v", "app", "account"));
    EXPECT_EQ(Keychain::passwordForService_account("app", "account"), "v");
}

}  // namespace
