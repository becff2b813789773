/*
 * Exercises the keychain on a real store file: items by service and account, the modes of file and
 * folder, and stores that are damaged or of another shape. The fixture points the app's folders at
 * a temporary root before each test and removes it afterwards, so no test sees another's store.
 * Two tests write the file by hand, which ties them to its JSON layout.
 */
#include "oskit/security/Keychain.h"

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/tests/SyncWatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using oskit::Keychain;

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's store.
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
    // The same account name under another service must stay an item of its own through the changes
    // below.
    ASSERT_TRUE(Keychain::setPassword_forService_account("other", "other-service", "zulclient_deviceuuid"));

    EXPECT_EQ(Keychain::passwordForService_account("app", "zulclient_deviceuuid"), "ABC-123");
    EXPECT_EQ(Keychain::passwordForService_account("app", "empty"), "") << "empty differs from absent";
    EXPECT_EQ(Keychain::passwordForService_account("other-service", "zulclient_deviceuuid"), "other");

    ASSERT_TRUE(Keychain::setPassword_forService_account("XYZ", "app", "zulclient_deviceuuid"));
    EXPECT_EQ(Keychain::passwordForService_account("app", "zulclient_deviceuuid"), "XYZ");
    EXPECT_TRUE(Keychain::deletePasswordForService_account("app", "zulclient_deviceuuid"));
    EXPECT_FALSE(Keychain::passwordForService_account("app", "zulclient_deviceuuid"));
    // "app" still holds "empty" here, so this takes the path where the service exists and only the
    // account is missing.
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
    // The mask drops the file type and leaves the permission bits.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

// The password is in the new file, not yet under the store's name, when its bytes are flushed:
// nobody but the user may read it then either.
TEST_F(KeychainTest, PasswordIsNeverInAFileOthersCanRead)
{
    std::vector<mode_t> modesWithThePassword;
    {
        const SyncWatch watch([&](const std::filesystem::path& path, int fd) {
            struct stat facts {};
            ::fstat(fd, &facts);
            // Only a regular file can hold the password; a flushed folder is passed over.
            if (!S_ISREG(facts.st_mode))
                return true;
            // Opened anew by its path, so the writer's own descriptor keeps its position.
            std::ifstream file(path);
            const std::string content((std::istreambuf_iterator<char>(file)), {});
            if (content.find("s3cret") != std::string::npos)
                modesWithThePassword.push_back(facts.st_mode & 0777);
            return true;
        });
        ASSERT_TRUE(Keychain::setPassword_forService_account("s3cret", "app", "account"));
    }
    // Asks for exactly one flush with the password in it, at mode 0600. An empty list fails too,
    // so the test cannot pass because the watch saw nothing.
    EXPECT_EQ(modesWithThePassword, std::vector<mode_t>{0600});
}

TEST_F(KeychainTest, DamagedStoreReadsAsEmptyAndIsRewritten)
{
    // A fresh root has no such folder, and a stream does not create one: without this line the
    // damaged text would never be written.
    std::filesystem::create_directories(Keychain::storePath().parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next read.
    std::ofstream(Keychain::storePath()) << "{not json";
    EXPECT_FALSE(Keychain::passwordForService_account("app", "account"));
    ASSERT_TRUE(Keychain::setPassword_forService_account("v", "app", "account"));
    EXPECT_EQ(Keychain::passwordForService_account("app", "account"), "v");
}

// Valid JSON of another shape once ended the process: the item is no item, its reason names the
// file and the item, and nothing of it is written over.
TEST_F(KeychainTest, AnItemOfAnotherShapeIsRefusedNamingTheFileAndTheItem)
{
    // In the first two cases the service's entry is no object, which refuses reading and setting
    // alike. In the last two only the item inside it is of the wrong kind, and setting may replace
    // it.
    const struct {
        const char* store;
        const char* reason;
        bool writable;  // setting the item replaces what stood there
    } cases[] = {
        {R"({"zulpassword": "demo", "app": {"other": "kept"}})", "zulpassword is a text, not an object", false},
        {R"({"zulpassword": ["demo"], "app": {"other": "kept"}})", "zulpassword is a list, not an object", false},
        {R"({"zulpassword": {"bob": ["demo"]}, "app": {"other": "kept"}})", "zulpassword.bob is a list, not a text", true},
        {R"({"zulpassword": {"bob": 7}, "app": {"other": "kept"}})", "zulpassword.bob is a number, not a text", true},
    };
    std::filesystem::create_directories(Keychain::storePath().parent_path());
    const std::string named = Keychain::storePath().string() + ": ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        std::ofstream(Keychain::storePath()) << c.store;
        std::string error;
        oskit::LogCapture log;
        EXPECT_FALSE(Keychain::passwordForService_account("zulpassword", "bob", &error));
        EXPECT_EQ(error, named + c.reason);
        // One refused read must log one message; the capture is made anew for each case, so
        // earlier cases do not count.
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_NE(log.messages()[0].find(named + c.reason), std::string::npos) << "the log names it too";
        // The number case holds no such text, so this line tells something only for the other
        // three.
        EXPECT_EQ(log.messages()[0].find("demo"), std::string::npos) << "but never what stands there";
        EXPECT_EQ(Keychain::passwordForService_account("app", "other"), "kept") << "other items stay readable";

        // Emptied so that the reason checked below must come from the set, not from the read
        // before it.
        error.clear();
        EXPECT_EQ(Keychain::setPassword_forService_account("new", "zulpassword", "bob", &error), c.writable);
        if (c.writable) {
            EXPECT_EQ(Keychain::passwordForService_account("zulpassword", "bob"), "new");
        } else {
            EXPECT_EQ(error, named + c.reason);
            std::ifstream file(Keychain::storePath());
            // Byte for byte the text put there above: a refused set does not even write the same
            // items in another layout.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.store);
        }
        // No case has "carol": the service is no object or lacks the account, and both count as
        // gone.
        EXPECT_TRUE(Keychain::deletePasswordForService_account("zulpassword", "carol"));
    }
}

}  // namespace
