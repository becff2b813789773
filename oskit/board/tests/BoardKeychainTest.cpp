/*
 * Exercises the life cycle of a board keychain value, from writing and emptying to deleting,
 * against the general keychain underneath. The fixture points the app folders at a temporary
 * directory named by process id, so concurrent runs do not share one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "oskit/board/BoardKeychain.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/security/Keychain.h"

using oskit::board::BoardKeychain;

namespace {

class BoardKeychainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / ("board-keychain-test-" + std::to_string(::getpid()));
    oskit::AppFolders::setRoot(root);
  }
  void TearDown() override {
    // The root is reset first, so the app folders do not point at a directory that is gone.
    oskit::AppFolders::setRoot({});
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

}  // namespace

TEST_F(BoardKeychainTest, DeviceIdentifierIsCreatedOnceThenReadBack) {
  const std::string key = "zulclient_deviceuuid";
  ASSERT_TRUE(oskit::Keychain::setPassword_forService_account("foreign", "another-service", key));
  EXPECT_EQ(BoardKeychain::readValueForKey(key), std::nullopt) << "another service's item is not ours";

  ASSERT_TRUE(BoardKeychain::writeValue_forKey("6F1C-ID", key));
  EXPECT_EQ(BoardKeychain::readValueForKey(key), "6F1C-ID");
  // Kept in the device keychain under the framework's service, where the next launch finds it.
  EXPECT_EQ(oskit::Keychain::passwordForService_account(BoardKeychain::serviceName(), key), "6F1C-ID");

  ASSERT_TRUE(BoardKeychain::writeValue_forKey("", key));
  EXPECT_EQ(BoardKeychain::readValueForKey(key), "") << "empty differs from absent";

  EXPECT_TRUE(BoardKeychain::deleteValueForKey(key));
  EXPECT_EQ(BoardKeychain::readValueForKey(key), std::nullopt);
  // Deleting a key that is already absent also reports success.
  EXPECT_TRUE(BoardKeychain::deleteValueForKey(key));
  // The same account under the other service survives the deletes.
  EXPECT_EQ(oskit::Keychain::passwordForService_account("another-service", key), "foreign");
}
