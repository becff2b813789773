// The client signed in through the facade to a hostile messaging server, one kind of bad input
// per case: it never crashes, never writes outside its home, never logs a secret, and never
// reports a failed login as success.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "IMSDK/service/XJActions.h"
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJIMClient.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/TemporaryFolder.h"
#include "testing/messaging/HostileMessagingServer.h"

namespace testkit {

// GoogleTest finds this overload through the namespace of the argument, so it has to stay in
// testkit; a failing case is then shown by its input's name and not as raw bytes.
void PrintTo(const HostileMessagingServer::Input& input, std::ostream* out) {
    *out << input.name;
}

}  // namespace testkit

namespace {

namespace fs = std::filesystem;
using sessiontest::pumpUntil;
using testkit::HostileMessagingServer;
using Outcome = HostileMessagingServer::Outcome;

constexpr const char* PASSWORD = "pw-secret-4242";

// Notes the probe that follows the bad input of a session that goes on.
class ProbeRecorder : public XICmdProcess {
public:
    bool process(const std::shared_ptr<XJBaseCommand>& command) override {
        // Both the code and the first parameter must match, so another notice with the same code
        // does not count as the probe.
        if (command->getCmdCode() == HostileMessagingServer::NOTICE_CODE && command->getParam(0) == "probe") {
            probed = true;
        }
        return false;
    }
    bool probed = false;
};

// GoogleTest builds a new fixture for each input, so the probe flag, the recorded notifications
// and the captured lines start empty in each case.
class HostileServerTest : public ::testing::TestWithParam<HostileMessagingServer::Input> {
protected:
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(work());
        // The folder must exist by now, since changing into a missing one throws.
        fs::current_path(work());  // a relative path would land here
        oskit::AppFolders::setRoot(home());
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    }

    void TearDown() override {
        // The facade exits first, while the settings and the home it ran with are still in place.
        XJIM::getInstance().exit();
        oskit::UserDefaults::setStandard(nullptr);
        oskit::AppFolders::setRoot({});
        // The process leaves the work folder here because root is destroyed only after TearDown.
        fs::current_path(fs::temp_directory_path());
    }

    fs::path home() const { return root.path / "home"; }
    fs::path work() const { return root.path / "work"; }

    void signIn() {
        // NO_ERR only means that the login was started; whether it succeeds arrives later as a
        // notification, which settle waits for.
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      "corp", server.server().host(), server.server().port(), "ann", PASSWORD, ""),
                  XJIM::NO_ERR());
        XJIMClient::getInstance()->getCmdManager()->addResponse(probe);
    }

    bool posted(const std::string& action) const { return notifications.count(action) > 0; }

    // Lets the login request time out on the virtual clock while the socket is served in real time.
    bool untilTheLoginFails() {
        const auto failed = [&] { return posted(XJActions::ACTION_LOGIN_FAILED()); };
        // Each pass serves the loop for up to 100 ms and then moves the clock by 1000 ms. With a
        // timeout of 10000 ms, waited would run from 0 to 20000, which is 21 passes and about 2
        // seconds of real time at most.
        for (int64_t waited = 0; waited <= 2 * XJCmdManager::TIMEOUT_MILLIS; waited += 1000) {
            if (oskit::MainQueue::runLoop().runUntil(failed, std::chrono::milliseconds(100))) return true;
            oskit::MainQueue::advanceBy(1000);
        }
        // The last advance comes after the last check in the loop, so a failure it brings about is
        // seen only here.
        return failed();
    }

    void settle(Outcome outcome) {
        // This outcome is handled before the switch because the other three first need a
        // successful login.
        if (outcome == Outcome::NotSignedIn) {
            ASSERT_TRUE(untilTheLoginFails());
            return;
        }
        ASSERT_TRUE(pumpUntil([&] { return posted(XJActions::ACTION_LOGIN_OK()); }));
        switch (outcome) {
        case Outcome::SessionGoesOn:
            // The probe follows the bad input, so its arrival shows that the client still handles
            // commands after it.
            ASSERT_TRUE(pumpUntil([&] { return probe->probed; }));
            EXPECT_TRUE(XJIM::getInstance().isOnline());
            break;
        case Outcome::SessionEnds:
            ASSERT_TRUE(pumpUntil([&] { return server.server().openConnections() == 0; }));
            break;
        case Outcome::SessionStalls:
            oskit::MainQueue::advanceBy(20000);
            // The wait is on what the server received, so the client must really have sent the
            // command.
            ASSERT_TRUE(pumpUntil([&] { return !server.server().receivedWithCode(XJCmdCode::CMD_CCL()).empty(); }));
            break;
        case Outcome::NotSignedIn: break;
        }
    }

    // Everything under the test's root but the home is as the test left it.
    void expectNothingWrittenOutsideTheHome() const {
        // Only the direct children of root are looked at; what the client writes inside its home
        // is not judged.
        for (const auto& entry : fs::directory_iterator(root.path)) {
            EXPECT_TRUE(entry.path() == home() || entry.path() == work()) << entry.path();
        }
        EXPECT_TRUE(fs::is_empty(work()));
        // The one absolute path the catalogue names.
        EXPECT_FALSE(fs::exists("/tmp/zul-hostile-evil@S1.db"));
    }

    void expectNoSecretLogged() const {
        std::vector<std::string> lines = console.messages();
        const auto levelled = logs.messages();
        lines.insert(lines.end(), levelled.begin(), levelled.end());
        for (const auto& line : lines) {
            // The search is for a substring, so a password inside a longer line, such as a dumped
            // request, fails the case too.
            EXPECT_EQ(line.find(PASSWORD), std::string::npos) << line;
            EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
        }
    }

    TemporaryFolder root;
    oskit::VirtualClockScope clock{1'767'225'600'000'000};
    HostileMessagingServer server{1};  // AES-256 bodies
    std::shared_ptr<ProbeRecorder> probe = std::make_shared<ProbeRecorder>();
    // The recorder and both captures are members, so they are at work before SetUp and miss
    // nothing of the login.
    oskit::NotificationRecorder notifications;
    oskit::LogCapture logs;
    oskit::ConsoleCapture console;
};

TEST_P(HostileServerTest, ClientSurvivesKeepsToItsHomeAndLogsNoSecret) {
    const auto& input = GetParam();
    // The input is set before the server starts, and the server starts before signIn asks for its
    // host and port.
    server.play(input);
    server.start();
    signIn();
    settle(input.outcome);
    if (input.outcome == Outcome::NotSignedIn) {
        // settle returns at the first failure notice, so a success posted before it would go
        // unnoticed without this check.
        EXPECT_FALSE(posted(XJActions::ACTION_LOGIN_OK()));
        EXPECT_FALSE(XJIM::getInstance().isOnline());
    }
    expectNothingWrittenOutsideTheHome();
    expectNoSecretLogged();
}

// The input's name becomes part of the test's name, so each catalogue entry needs a unique one
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachKindOfInput, HostileServerTest, ::testing::ValuesIn(HostileMessagingServer::catalogue()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
