// Where the account database lies when the server names the account: user names and server ids
// from a login reply, and the stored name read back at the next start, never lead out of the home.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/messaging/MessagingServer.h"

namespace {

namespace fs = std::filesystem;

std::set<fs::path> filesUnder(const fs::path& folder)
{
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            files.insert(entry.path());
    }
    return files;
}

bool isInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

// The home lies three folders down a sandbox, so that a way out of it still lands where the test
// can look; absolute names are looked for where they point.
class AccountDatabaseTest : public FacadeTest {
protected:
    void SetUp() override
    {
        FacadeTest::SetUp();
        zulHome = home.path / "a" / "b" / "home";
        oskit::AppFolders::setRoot(zulHome);
        ASSERT_TRUE(oskit::AppFolders::createStandardFolders());
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "me@S1.db").string()));
    }

    // Files that appeared in the sandbox since `before`, outside the home.
    std::vector<fs::path> newFilesOutsideHome(const std::set<fs::path>& before) const
    {
        std::vector<fs::path> escaped;
        for (const fs::path& file : filesUnder(home.path)) {
            if (!before.contains(file) && !isInside(file, zulHome))
                escaped.push_back(file);
        }
        return escaped;
    }

    fs::path zulHome;
};

struct ServerNames {
    const char* description;
    std::string userName;
    std::string SSID;
    std::string storedName;
};

class ServerNamedAccountTest : public AccountDatabaseTest, public ::testing::WithParamInterface<ServerNames> {};

TEST_P(ServerNamedAccountTest, TheDatabaseIsOneFileInDocuments)
{
    const ServerNames& names = GetParam();
    const fs::path absoluteTarget = fs::path(names.userName + "@" + names.SSID + ".db").lexically_normal();
    const bool targetExisted = absoluteTarget.is_absolute() && fs::exists(absoluteTarget);
    const auto before = filesUnder(home.path);

    testkit::MessagingServer server;
    testkit::MessagingFrame reply;
    // user id, server id, account, user name, session, server, life time, administrator flag
    reply.params = {"u1", names.SSID, "ann", names.userName, "sess", "srv", "0", "0"};
    server.replyTo(XJCmdCode::CMD_LGN(), reply);
    server.start();
    oskit::NotificationRecorder posted;
    ASSERT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(), server.port(),
                                                                                 "ann", "secret", ""),
              XJIM::NO_ERR());
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
    XJDataHelper::createRecentByUser(*user("u7", "Cy"));  // something is written to the database

    EXPECT_EQ(oskit::UserDefaults::standard()->stringForKey("IMSDK_DBNAME"), names.storedName);
    EXPECT_TRUE(fs::is_regular_file(oskit::AppFolders::documents() / names.storedName));
    EXPECT_EQ(newFilesOutsideHome(before), std::vector<fs::path>{});
    if (absoluteTarget.is_absolute() && !targetExisted && fs::exists(absoluteTarget)) {
        ADD_FAILURE() << "created " << absoluteTarget;
        fs::remove(absoluteTarget);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HostileNames, ServerNamedAccountTest,
    ::testing::Values(ServerNames{"UserNameUpAndOut", "../../x", "S1", ".._.._x@S1.db"},
                      ServerNames{"AbsoluteUserName", "/tmp/evil", "S1", "_tmp_evil@S1.db"},
                      ServerNames{"ServerIdUpAndOut", "Ann", "/../../../y", "Ann@_.._.._.._y.db"},
                      ServerNames{"DotDot", "..", "..", "__@__.db"},
                      ServerNames{"BothUpAndOut", "../../x", "/../../../y", ".._.._x@_.._.._.._y.db"},
                      ServerNames{"NulAndControlCharacters", std::string("a\0/../b", 7), "\x01\n\x1b[2J",
                                  "a__.._b@\x01\n\x1b[2J.db"}),
    [](const auto& info) { return std::string(info.param.description); });

// A stored name that would lead out of Documents is not opened, not even when it leads back in:
// the database in use stays open and nothing is created outside the home.
class StoredNameTest : public AccountDatabaseTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(StoredNameTest, IsNotOpenedAtStart)
{
    XJDataHelper::createRecentByUser(*user("u7", "Cy"));  // in Documents/me@S1.db
    std::string stored = GetParam();
    if (stored.starts_with("<documents>"))
        stored.replace(0, 11, oskit::AppFolders::documents().string());
    oskit::UserDefaults::standard()->setString("IMSDK_DBNAME", stored);
    ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "other.db").string()));
    const auto before = filesUnder(home.path);

    EXPECT_TRUE(im().getConversations().empty()) << "the stored name was followed";
    EXPECT_EQ(newFilesOutsideHome(before), std::vector<fs::path>{});
}

INSTANTIATE_TEST_SUITE_P(EscapingNames, StoredNameTest,
                         ::testing::Values("../Documents/me@S1.db", "<documents>/me@S1.db", "../../x@S1.db",
                                           std::string("me@S1.db\0/../../x", 17)),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
