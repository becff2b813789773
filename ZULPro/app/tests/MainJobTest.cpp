#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/app/AppInfo.h"
#include "ZULPro/app/PushRegistration.h"
#include "ZULPro/app/tests/JobOutput.h"
#include "ZULPro/app/tests/MainJobLaunch.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"
#include "servers/LoopbackCompany.h"
#include "servers/messaging/MessagingServer.h"
#include "testing/LocalHttpServer.h"
#include "testing/ScriptedTcpPeer.h"

// The main job as a user launches it: the executable, in this test process's home.
namespace {

using testing::HasSubstr;
using testing::Not;

// The settings as the launches left them on disk.
std::shared_ptr<oskit::UserDefaults> savedSettings()
{
    oskit::UserDefaults::setStandard(nullptr);
    return oskit::UserDefaults::standard();
}

void expectClean(const Launch& launch)
{
    expectOnlyTheJobsLines(launch.output);
}

void expectSignedInAndOut(const Launch& launch, const std::string& user)
{
    EXPECT_EQ(launch.status, 0) << launch.output;
    EXPECT_THAT(launch.output, HasSubstr("signed in: user " + user));
    EXPECT_THAT(launch.output, HasSubstr("signed out"));
    expectClean(launch);
}

// The text between `before` and the end of its line (or `until`, when given); empty when absent.
std::string textAfter(const std::string& output, const std::string& before, const std::string& until = "\n")
{
    const std::size_t start = output.find(before);
    if (start == std::string::npos) {
        return "";
    }
    const std::size_t from = start + before.size();
    return output.substr(from, output.find(until, from) - from);
}

// The version and build the job names on its first line.
std::string clientVersion()
{
    const Json::Value build = AppInfo::dictionary();
    return build["CFBundleShortVersionString"].asString() + " build " + build["CFBundleVersion"].asString();
}

std::string contentsOf(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Alice sent bob a text and a file, he read the one and downloaded the other whole, and both
// signed out: seen in what each side printed and in the files on disk.
void expectTextAndFileExchanged(const Launch& launch)
{
    EXPECT_EQ(launch.status, 0) << launch.output;
    const std::string text = textAfter(launch.output, "\nsending a text to Bob Baker: ");
    EXPECT_FALSE(text.empty()) << launch.output;
    EXPECT_THAT(launch.output, HasSubstr("\ntext sent\n"));
    EXPECT_THAT(launch.output, HasSubstr("[bob] received a text from Alice Archer: " + text + "\n"));

    const std::string sentMd5 = textAfter(launch.output, "\nsending a file to Bob Baker: demo-file.bin, 327680 bytes, MD5 ");
    EXPECT_EQ(sentMd5.size(), 32u) << launch.output;
    // Progress as the file goes: five steps up, five down.
    for (const char* step : {"20%", "40%", "60%", "80%", "100%"}) {
        EXPECT_THAT(launch.output, HasSubstr("\nupload " + std::string(step) + "\n"));
        EXPECT_THAT(launch.output, HasSubstr("[bob] download " + std::string(step) + "\n"));
    }
    EXPECT_THAT(launch.output, HasSubstr("\nfile message sent\n"));
    EXPECT_THAT(launch.output, HasSubstr("[bob] received a file from Alice Archer: demo-file.bin, 327680 bytes"));
    EXPECT_THAT(launch.output, HasSubstr(", MD5 " + sentMd5 + ": the same as the file sent\n"));
    const std::string downloaded = textAfter(launch.output, "[bob] file downloaded to ", ", MD5 ");
    const auto sent = oskit::AppFolders::documents() / "scratch" / "demo-file.bin";
    EXPECT_TRUE(std::filesystem::is_regular_file(downloaded)) << launch.output;
    EXPECT_EQ(contentsOf(downloaded), contentsOf(sent));
    EXPECT_EQ(std::filesystem::file_size(sent), 327680u);

    EXPECT_THAT(launch.output, HasSubstr("[bob] signed out\n"));
    EXPECT_THAT(launch.output, HasSubstr("\nsigned out\n"));
    expectClean(launch);
}

TEST(MainJobTest, RunsTheLoopbackDemoOnAFreshHomeAndAgainOnTheHomeItLeft)
{
    ASSERT_FALSE(std::filesystem::exists(oskit::AppFolders::preferences()));

    const Launch first = launchMainJob();
    EXPECT_THAT(first.output, HasSubstr("launch 1, home " + oskit::AppFolders::home().string()));
    EXPECT_THAT(first.output, HasSubstr("using the loopback company"));
    expectSignedInAndOut(first, "10001 (Alice Archer)");
    // The other side, in a process and home of its own.
    EXPECT_THAT(first.output, HasSubstr("[bob] signed in: user 10002 (Bob Baker)"));
    const auto bobHome = oskit::AppFolders::home() / "loopback" / "bob";
    EXPECT_THAT(first.output,
                HasSubstr("[bob] ZULPro client " + clientVersion() + ", launch 1, home " + bobHome.string()));
    // Both sides synced the scripted organisation over HTTP.
    EXPECT_THAT(first.output, HasSubstr("\norganisation: 3 units, 3 users stored"));
    EXPECT_THAT(first.output, HasSubstr("[bob] organisation: 3 units, 3 users stored"));
    expectTextAndFileExchanged(first);
    // The account the second launch reopens before it signs in.
    const auto saved = savedSettings()->stringForKey("IMSDK_DBNAME");
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(oskit::AppFolders::documents() / *saved)) << *saved;
    // The demo leaves no company server behind.
    EXPECT_FALSE(savedSettings()->stringForKey("zulserver_ip").has_value());

    // Another file, which bob fetches again beside the first.
    const Launch second = launchMainJob();
    EXPECT_THAT(second.output, HasSubstr("launch 2"));
    expectSignedInAndOut(second, "10001");
    expectTextAndFileExchanged(second);
    EXPECT_NE(textAfter(second.output, "[bob] file downloaded to ", ", MD5 "),
              textAfter(first.output, "[bob] file downloaded to ", ", MD5 "));
}

TEST(MainJobTest, ExitStatusTellsOfAFailedStepAndAliceStillSignsOut)
{
    // A file where a folder must be made stops one side or the other.
    const struct {
        std::filesystem::path blocked;
        const char* reported;
    } cases[] = {
        {oskit::AppFolders::home() / "Documents" / "scratch", "cannot write the file to send"},
        {oskit::AppFolders::home() / "loopback" / "bob", "[bob] cannot create the app folders"},
    };
    for (const auto& blocked : cases) {
        std::filesystem::create_directories(blocked.blocked.parent_path());
        std::ofstream(blocked.blocked) << "not a folder";
        const Launch launch = launchMainJob();
        EXPECT_EQ(launch.status, 1) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr(blocked.reported)) << launch.output;
        EXPECT_THAT(launch.output, Not(HasSubstr("sending a file")));
        EXPECT_THAT(launch.output, HasSubstr("\nsigned out\n"));
        expectClean(launch);
        std::filesystem::remove(blocked.blocked);
    }
}

TEST(MainJobTest, NamesTheCompanyOnTheCommandLineAndKeepsItForTheNextLaunch)
{
    LoopbackCompany company;
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    const std::string server = "127.0.0.1:" + std::to_string(company.port());

    const Launch first = launchMainJob("--server " + server + " --domain loopback --account carol", "ZUL_PASSWORD=demo");
    expectSignedInAndOut(first, "10003 (Carol Chen)");
    EXPECT_THAT(first.output, Not(HasSubstr("using the loopback company")));
    auto defaults = savedSettings();
    EXPECT_EQ(defaults->stringForKey("zulserver_ip"), "127.0.0.1");
    EXPECT_EQ(defaults->stringForKey("zulserver_port"), std::to_string(company.port()));
    EXPECT_EQ(defaults->stringForKey("zuldomain"), "loopback");
    EXPECT_EQ(defaults->stringForKey("zulusername"), "carol");
    // The password is no setting; the keychain keeps it for the next launch.
    EXPECT_FALSE(defaults->stringForKey("zulpassword").has_value());
    EXPECT_EQ(oskit::Keychain::passwordForService_account("zulpassword", "carol"), "demo");

    const Launch second = launchMainJob();
    expectSignedInAndOut(second, "10003");

    const Launch refused = launchMainJob("--account bob", "ZUL_PASSWORD=wrong");
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_THAT(refused.output, HasSubstr("sign-in failed: the server refused the account or password (code "));
    EXPECT_FALSE(oskit::Keychain::passwordForService_account("zulpassword", "bob").has_value());
    expectClean(refused);

    // Back to the loopback demo.
    const Launch back = launchMainJob("--loopback");
    EXPECT_THAT(back.output, HasSubstr("using the loopback company"));
    EXPECT_EQ(back.status, 0) << back.output;
}

// A password an older version left in the clear among the settings was ignored by the main job,
// which then had none to sign in with and left the old one where it was.
TEST(MainJobTest, APasswordLeftInTheSettingsMovesToTheKeychainAndSignsIn)
{
    LoopbackCompany company;
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    auto defaults = savedSettings();
    defaults->setString("zulserver_ip", "127.0.0.1");
    defaults->setString("zulserver_port", std::to_string(company.port()));
    defaults->setString("zuldomain", "loopback");
    defaults->setString("zulusername", "carol");
    defaults->setString("zulpassword", "demo");
    defaults->synchronize();

    const Launch launch = launchMainJob();
    expectSignedInAndOut(launch, "10003 (Carol Chen)");
    EXPECT_FALSE(savedSettings()->stringForKey("zulpassword").has_value());
    EXPECT_EQ(oskit::Keychain::passwordForService_account("zulpassword", "carol"), "demo");
}

TEST(MainJobTest, PrintsItsUsageAndRefusesWhatItDoesNotUnderstand)
{
    const Launch help = launchMainJob("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.output, HasSubstr("usage: "));
    EXPECT_THAT(help.output, HasSubstr("--server HOST:PORT"));
    EXPECT_THAT(help.output, HasSubstr("ZUL_PASSWORD"));

    const char* refused[] = {"--password demo", "--password=demo", "--server nohost", "--server host:0",
                             "--server host:99999", "--domain", "--frobnicate", "--loopback --server a:1",
                             "--company c.json --server a:1"};
    for (const char* arguments : refused) {
        const Launch launch = launchMainJob(arguments);
        EXPECT_EQ(launch.status, 2) << arguments << "\n" << launch.output;
        EXPECT_THAT(launch.output, HasSubstr("usage: ")) << arguments;
        // The reason comes first.
        EXPECT_NE(launch.output.substr(0, 1), "\n") << arguments;
        expectClean(launch);
    }
    // Nothing was saved by a refused command line.
    EXPECT_FALSE(savedSettings()->stringForKey("zulserver_ip").has_value());
}

// The main job signed in to a server that accepts the login with these params and closes the
// connection right behind its reply; the sign-in the server received goes to `signIn` when given.
Launch launchAgainstAnAcceptAndClose(std::vector<std::string> loginReplyParams,
                                     testkit::MessagingFrame* signIn = nullptr)
{
    testkit::MessagingServer server;
    server.silentOn(XJCmdCode::CMD_LGN());
    server.start();

    // The accepted sign-in and the close go out together. The job's start can take a while on a
    // loaded machine, so the wait for its sign-in is generous.
    std::thread replyAndClose([&server, &loginReplyParams] {
        if (!server.waitForReceived(1, 120000)) {
            return;
        }
        testkit::MessagingFrame reply;
        reply.params = loginReplyParams;
        reply.cmdCode = XJCmdCode::CMD_LGN();
        reply.cmdOrder = server.received().front().cmdOrder;
        server.pushFrame(reply);
        server.closeConnections();
    });
    const Launch launch = launchMainJob("--server " + server.host() + ":" + std::to_string(server.port()) +
                                            " --domain loopback --account demo",
                                        "ZUL_PASSWORD=demo");
    replyAndClose.join();
    if (signIn != nullptr && !server.received().empty()) *signIn = server.received().front();
    return launch;
}

TEST(MainJobTest, ReportsTheSignInWhenTheServerClosesRightAfterItsReply)
{
    const Launch launch =
        launchAgainstAnAcceptAndClose({"10001", "LOOPBACK", "demo", "Demo User", "", "loopback", "0", "0"});
    EXPECT_THAT(launch.output, Not(HasSubstr("sign-in failed")));
    expectSignedInAndOut(launch, "10001 (Demo User)");
}

// The executable installs the app's information dictionary at its start: its first line names the
// version, and its sign-in tells the server the app's identifier and version and the device, as
// the app's launch registers them.
TEST(MainJobTest, SignsInWithTheIdentifierAndVersionOfTheBuildAndALastingDevice)
{
    const Json::Value build = AppInfo::dictionary();
    const std::string version = build["CFBundleShortVersionString"].asString();
    testkit::MessagingFrame signIn;
    const Launch launch =
        launchAgainstAnAcceptAndClose({"10001", "LOOPBACK", "demo", "Demo User", "", "loopback", "0", "0"}, &signIn);
    expectSignedInAndOut(launch, "10001 (Demo User)");
    EXPECT_THAT(launch.output, testing::StartsWith("ZULPro client " + clientVersion() + ", launch 1, home "));
    ASSERT_EQ(signIn.cmdCode, XJCmdCode::CMD_LGN());
    ASSERT_GE(signIn.params.size(), 7u);
    EXPECT_EQ(signIn.params[6], version) << "the client version";
    EXPECT_EQ(signIn.props["ibundleid"], build["CFBundleIdentifier"].asString());
    EXPECT_EQ(signIn.props["idevpush"], "0");
    const auto device = oskit::Keychain::passwordForService_account(PushRegistration::DEVICE_UUID_SERVICE,
                                                                    PushRegistration::DEVICE_UUID_ACCOUNT);
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(signIn.props["userdevice"], *device);

    testkit::MessagingFrame again;
    launchAgainstAnAcceptAndClose({"10001", "LOOPBACK", "demo", "Demo User", "", "loopback", "0", "0"}, &again);
    EXPECT_EQ(again.props["userdevice"], *device) << "the next launch is the same device";
}

// A user name holding a colour sequence once coloured the terminal of the main job.
TEST(MainJobTest, ShowsTheControlCharactersOfWhatTheServerChoseEscaped)
{
    const Launch launch = launchAgainstAnAcceptAndClose(
        {"10001", "LOOP\x07" "BACK", "demo", "Demo\x1b[31mUser\xc2\x9b", "", "loopback", "0", "0"});
    expectSignedInAndOut(launch, "10001 (Demo\\x1b[31mUser\\u009b), server id LOOP\\x07BACK");
    EXPECT_THAT(launch.output, Not(HasSubstr("\x1b")));
    EXPECT_THAT(launch.output, Not(HasSubstr("\x07")));
}

// A home that takes no write: the job still signs in and out, but says which write failed and does
// not end with 0. The test runs as root, whom no mode stops: something in the way of a file stands
// for a read-only home, and a file size limit for a full disk (a write past it fails as one on a
// full disk does).
TEST(MainJobTest, AWriteTheHomeRefusesIsSaidAndTheJobDoesNotEndWithZero)
{
    LoopbackCompany company;
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    const std::string arguments = "--server 127.0.0.1:" + std::to_string(company.port()) + " --domain loopback --account carol";
    const struct {
        const char* refused;
        const char* inTheWay;  // a folder where a file is written, or a file where a folder must be
        bool inTheWayIsAFolder;
        const char* limit;     // of a file's size, for the run
        const char* reported;
    } cases[] = {
        {"settings", "Library/Preferences/standard.json", true, "", "\ncannot save the settings\n"},
        {"keychain", "Library/Keychains", false, "", "\ncannot save the password in the keychain\n"},
        // Enough for the settings and the keychain, not for the store's tables.
        {"store", "", false, "prlimit --fsize=65536", ": the store could not keep everything: "},
    };
    // Writes past the limit fail instead of ending the job.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        const auto home = oskit::AppFolders::home() / "refused" / c.refused;
        if (*c.inTheWay != '\0') {
            std::filesystem::create_directories(c.inTheWayIsAFolder ? home / c.inTheWay : (home / c.inTheWay).parent_path());
            if (!c.inTheWayIsAFolder) std::ofstream(home / c.inTheWay) << "in the way";
        }
        const Launch launch =
            launchMainJob(arguments, "ZUL_HOME='" + home.string() + "' ZUL_PASSWORD=demo " + c.limit);
        EXPECT_EQ(launch.status, 1) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr(c.reported)) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr("signed in: user 10003 (Carol Chen)"));
        EXPECT_THAT(launch.output, HasSubstr("\nsigned out\n"));
        expectClean(launch);
    }
    std::signal(SIGXFSZ, previous);
}

// Bytes that no company server sends: their first word announces a frame longer than any command.
std::string noise()
{
    std::mt19937 generator(7);
    std::string bytes;
    while (bytes.size() < 4096) bytes.push_back(static_cast<char>(generator()));
    return bytes;
}

// A refused port and a name that does not resolve once read alike, as a notification's name; an
// empty password read as "result -3"; a web server and a peer sending noise read as unreachable.
TEST(MainJobTest, SaysWhyTheSignInFailed)
{
    testkit::LocalHttpServer web;
    web.routes().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html>a web site</html>", "text/html");
    });
    web.start();
    const std::string bytes = noise();
    ASSERT_GT(static_cast<unsigned char>(bytes[0]), 0x03) << "the noise must announce an oversized frame";
    testkit::ScriptedTcpPeer noisy;
    noisy.send(bytes).waitForRelease().close();
    noisy.start();
    const std::string webServer = "127.0.0.1:" + std::to_string(web.port());
    const std::string noisyPeer = "127.0.0.1:" + std::to_string(noisy.port());

    const struct {
        std::string server;
        std::string password;
        std::string reported;
    } cases[] = {
        {"127.0.0.1:1", "pw", "sign-in failed: cannot reach 127.0.0.1:1: Connection refused\n"},
        {"nohost.invalid:6661", "pw", "sign-in failed: cannot reach nohost.invalid:6661: the name does not resolve\n"},
        {"127.0.0.1:1", "", "sign-in refused: the password is empty\n"},
        {webServer, "pw", "sign-in failed: " + webServer + " answered, but is not a company server\n"},
        {noisyPeer, "pw", "sign-in failed: " + noisyPeer + " answered, but is not a company server\n"},
    };
    for (const auto& failing : cases) {
        const Launch launch = launchMainJob("--server " + failing.server + " --domain corp --account ann",
                                            "ZUL_PASSWORD='" + failing.password + "'");
        EXPECT_EQ(launch.status, 1) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr(failing.reported)) << launch.output;
        expectClean(launch);
    }
    noisy.release();
}

// A port out of range wrapped round to another one, and a server of the wrong kind of value was
// taken for none, so that the job ran the demo instead.
TEST(MainJobTest, RefusesASavedServerItCannotUseAsTheCommandLineRefusesIt)
{
    const struct {
        Json::Value host;
        Json::Value port;
        const char* reported;
    } cases[] = {
        {"127.0.0.1", "70000", "the port in the settings (\"zulserver_port\") is not a port from 1 to 65535: \"70000\""},
        {"127.0.0.1", "0", "is not a port from 1 to 65535: \"0\""},
        {"127.0.0.1", "-1", "is not a port from 1 to 65535: \"-1\""},
        {"127.0.0.1", true, "is not a port from 1 to 65535: not a number"},
        {"127.0.0.1", Json::Value(Json::arrayValue), "is not a port from 1 to 65535: not a number"},
        {Json::Value(Json::arrayValue), "6661", "the company server in the settings (\"zulserver_ip\") is not a text"},
    };
    for (const auto& saved : cases) {
        SCOPED_TRACE(saved.reported);
        auto defaults = savedSettings();
        defaults->setObject("zulserver_ip", saved.host);
        defaults->setObject("zulserver_port", saved.port);
        defaults->setString("zuldomain", "corp");
        defaults->setString("zulusername", "ann");
        ASSERT_TRUE(defaults->synchronize());
        const Launch launch = launchMainJob("", "ZUL_PASSWORD=pw");
        EXPECT_EQ(launch.status, 2) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr(saved.reported)) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr(": name the company server again with --server HOST:PORT, or use the "
                                             "loopback company with --loopback\n"));
        EXPECT_THAT(launch.output, Not(HasSubstr("signing in")));
        EXPECT_THAT(launch.output, Not(HasSubstr("using the loopback company")));
        expectClean(launch);
    }
    // The highest port is one.
    auto defaults = savedSettings();
    defaults->setString("zulserver_ip", "127.0.0.1");
    defaults->setString("zulserver_port", "65535");
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_THAT(launchMainJob("", "ZUL_PASSWORD=pw").output, HasSubstr("signing in to 127.0.0.1:65535 as ann@corp\n"));
}

// The settings a damaged file named were dropped without a word: the job ran the demo, ended with
// 0, and wrote the settings anew over the damaged file.
TEST(MainJobTest, DamagedSettingsAreSaidAndKeptAsideAndNeverTurnAServerJobIntoTheDemo)
{
    const auto file = oskit::AppFolders::preferences() / "standard.json";
    const std::string truncated = R"({"zulserver_ip":"127.0.0.1","zulserver_port":"6661","zulusername":"carol")";
    std::filesystem::create_directories(file.parent_path());
    for (const std::string& damaged : {noise(), std::string("[\"a list\"]"), truncated}) {
        ASSERT_TRUE(std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged);
        const Launch launch = launchMainJob("", "ZUL_PASSWORD=demo");
        EXPECT_EQ(launch.status, 2) << launch.output;
        EXPECT_THAT(launch.output, HasSubstr("the settings file " + file.string() +
                                             " is damaged, so the company server it named is unknown: name it again "
                                             "with --server HOST:PORT, or use the loopback company with --loopback\n"));
        EXPECT_THAT(launch.output, Not(HasSubstr("using the loopback company")));
        expectClean(launch);
        // Nothing was written over it, nor beside it.
        EXPECT_TRUE(contentsOf(file) == damaged) << "the damaged file was changed";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
    }

    // Named again, the server is kept in fresh settings, and the damaged ones beside them.
    LoopbackCompany company;
    std::string error;
    ASSERT_TRUE(company.start(error)) << error;
    const Launch named = launchMainJob("--server 127.0.0.1:" + std::to_string(company.port()) +
                                       " --domain loopback --account carol", "ZUL_PASSWORD=demo");
    expectSignedInAndOut(named, "10003 (Carol Chen)");
    const std::string kept = textAfter(named.output, "the settings file " + file.string() + " was damaged: kept as ",
                                       ", and the settings start afresh\n");
    EXPECT_TRUE(std::regex_match(std::filesystem::path(kept).filename().string(),
                                 std::regex(R"(standard\.json\.damaged-\d{8}-\d{6})"))) << named.output;
    EXPECT_EQ(std::filesystem::path(kept).parent_path(), file.parent_path());
    EXPECT_EQ(contentsOf(kept), truncated);
    EXPECT_EQ(savedSettings()->stringForKey("zulserver_port"), std::to_string(company.port()));

    const Launch next = launchMainJob("", "ZUL_PASSWORD=demo");
    expectSignedInAndOut(next, "10003");
    EXPECT_THAT(next.output, Not(HasSubstr("damaged")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 2);
}

// The file was ignored without a word while the settings named a server.
TEST(MainJobTest, ACompanyFileTakesTheJobToTheLoopbackCompanyAsLoopbackDoes)
{
    auto defaults = savedSettings();
    defaults->setString("zulserver_ip", "127.0.0.1");
    defaults->setString("zulserver_port", "1");
    defaults->setString("zuldomain", "corp");
    defaults->setString("zulusername", "ann");
    ASSERT_TRUE(defaults->synchronize());
    // A company the job cannot run on shows that the file was read.
    const auto file = oskit::AppFolders::home() / "one.json";
    std::ofstream(file) << R"({"users": [{"id": "u1", "account": "ann", "password": "demo", "name": "Ann"}]})";

    const Launch launch = launchMainJob("--company '" + file.string() + "'", "ZUL_PASSWORD=pw");
    EXPECT_EQ(launch.status, 2) << launch.output;
    EXPECT_THAT(launch.output, HasSubstr("the loopback company needs two accounts\n"));
    EXPECT_THAT(launch.output, Not(HasSubstr("signing in to 127.0.0.1:1")));
    EXPECT_FALSE(savedSettings()->stringForKey("zulserver_ip").has_value());
    expectClean(launch);
}

}  // namespace
