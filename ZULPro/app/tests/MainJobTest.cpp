#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/UserDefaults.h"
#include "servers/messaging/LoopbackCompanyServer.h"
#include "servers/messaging/MessagingServer.h"

// The main job as a user launches it: the executable, in this test process's home.
namespace {

using testing::HasSubstr;
using testing::Not;

struct Launch {
    int status = -1;
    std::string output;  // standard output and error
};

Launch launchMainJob()
{
    Launch launch;
    FILE* pipe = ::popen("'" ZUL_MAIN_JOB "' 2>&1", "r");
    if (pipe == nullptr) {
        return launch;
    }
    char chunk[4096];
    while (std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) {
        launch.output.append(chunk, read);
    }
    const int status = ::pclose(pipe);
    launch.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return launch;
}

void expectSignedInAndOut(const Launch& launch)
{
    EXPECT_EQ(launch.status, 0) << launch.output;
    EXPECT_THAT(launch.output, HasSubstr("signed in: user 10001 (Demo User)"));
    EXPECT_THAT(launch.output, HasSubstr("signed out"));
    EXPECT_THAT(launch.output, Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(launch.output, Not(HasSubstr("runtime error")));
}

TEST(MainJobTest, SignsInAndOutOnAFreshHomeAndAgainOnTheHomeItLeft)
{
    ASSERT_FALSE(std::filesystem::exists(oskit::AppFolders::preferences()));

    const Launch first = launchMainJob();
    EXPECT_THAT(first.output, HasSubstr("launch 1, home " + oskit::AppFolders::home().string()));
    EXPECT_THAT(first.output, HasSubstr("using the loopback messaging server"));
    expectSignedInAndOut(first);
    // The account the second launch reopens before it signs in.
    const auto saved = oskit::UserDefaults::standard()->stringForKey("IMSDK_DBNAME");
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(oskit::AppFolders::documents() / *saved)) << *saved;

    const Launch second = launchMainJob();
    EXPECT_THAT(second.output, HasSubstr("launch 2"));
    expectSignedInAndOut(second);
}

TEST(MainJobTest, ReportsTheSignInWhenTheServerClosesRightAfterItsReply)
{
    testkit::MessagingServer server;
    server.silentOn(XJCmdCode::CMD_LGN());
    server.start();
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("zulserver_ip", server.host());
    defaults->setString("zulserver_port", std::to_string(server.port()));
    defaults->setString("zuldomain", testkit::LoopbackCompanyServer::DOMAIN);
    defaults->setString("zulusername", "demo");
    defaults->setString("zulpassword", "demo");
    ASSERT_TRUE(defaults->synchronize());

    // The accepted sign-in and the close go out together.
    std::thread replyAndClose([&server] {
        if (!server.waitForReceived(1, 20000)) {
            return;
        }
        testkit::MessagingFrame reply = testkit::LoopbackCompanyServer::acceptedLogin();
        reply.cmdCode = XJCmdCode::CMD_LGN();
        reply.cmdOrder = server.received().front().cmdOrder;
        server.pushFrame(reply);
        server.closeConnections();
    });
    const Launch launch = launchMainJob();
    replyAndClose.join();

    EXPECT_THAT(launch.output, Not(HasSubstr("sign-in failed")));
    expectSignedInAndOut(launch);
}

}  // namespace
