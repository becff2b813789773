/*
 * Tries the update check from its parts up to the whole app. Version comparison and manifest
 * reading run on plain strings; then an UpdateCheck asks a local HTTP server under a virtual
 * clock, so the delay before an offer passes when a test advances it. The last fixture starts the
 * app itself against HTTPS servers and judges it by its printed lines, its log and its
 * screenshots. Two helpers build the usual manifests, so a case can vary just the part it is
 * about.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/app/AppInfo.h"
#include "ZULPro/app/JobLog.h"
#include "ZULPro/app/UpdateCheck.h"
#include "ZULPro/app/tests/StoppedLaunch.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/net/tests/HttpsFileServer.h"
#include "oskit/net/tests/TestAuthority.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/net/HttpTask.h"
#include "oskit/ui/UIWindow.h"
#include "testing/LocalHttpServer.h"

namespace {

// The metadata goes in as raw XML right after its key, so a caller can pass a value of the wrong
// type or add padding behind a good one.
std::string manifest(const std::string& metadata)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>items</key><array><dict>
<key>assets</key><array><dict><key>kind</key><string>software-package</string></dict></array>
<key>metadata</key>)" + metadata + R"(</dict></array></dict></plist>)";
}

std::string metadataWithVersion(const std::string& version)
{
    // The version is not escaped: a line break in it reaches the manifest as it is, which the
    // forged route relies on.
    return "<dict><key>bundle-version</key><string>" + version + "</string><key>kind</key><string>software</string></dict>";
}

// The version the build states for the app.
std::string buildVersion()
{
    return AppInfo::dictionary()["CFBundleShortVersionString"].asString();
}

// The version after a dotted version of three numbers: its last number one up.
std::string nextVersion(const std::string& version)
{
    int major = 0, minor = 0, patch = 0;
    // A version with fewer than three numbers fails the test here, but the function still goes on
    // with zeros for the missing ones.
    EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch), 3) << version;
    // Nothing is carried over: 5.1.9 becomes 5.1.10, which is newer because fields compare as
    // numbers.
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch + 1);
}

TEST(UpdateCheckVersions, FieldsCompareAsNumbersAndOnlyTheFirstThreeCount)
{
    struct Case {
        const char* published;
        const char* running;
        bool newer;
    };
    // The first field that differs decides: 5.1 beats 5.0.9 on its second field, and 5.0.10 beats
    // 5.0.9 because 10 is more than 9, though as text it would sort lower. A missing field counts
    // as 0, so 5.1 equals 5.1.0, and so does a field without leading digits: x.2 beats 0.1 by 2
    // over 1. The last pair has a number too large for 64 bits against one just below the signed
    // 64-bit limit, and the larger must still win.
    const Case cases[] = {
        {"5.1", "5.0.9", true},     {"5.0.10", "5.0.9", true},  {"5.0.9", "5.1.0", false},
        {"5.1.0", "5.1.0", false},  {"5.1", "5.1.0", false},    {"5.1.0.1", "5.1.0", false},
        {"", "5.1.0", false},       {"6beta", "5.9", true},     {"x.2", "0.1", true},
        {"99999999999999999999999", "9223372036854775806", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateCheck::compareVersion_two(c.published, c.running), c.newer) << c.published << " vs " << c.running;
    }
}

TEST(UpdateCheckManifest, ReadsTheFirstItemsVersionAndSkipsWhatIsMissingOrMistyped)
{
    // The result tells two cases apart: a metadata dictionary without a usable version gives an
    // empty string, while a manifest without such a dictionary gives no value at all.
    EXPECT_EQ(UpdateCheck::publishedVersion(manifest(metadataWithVersion("5.2.1"))), "5.2.1");
    // Present but unusable: reads as version 0, never newer.
    EXPECT_EQ(UpdateCheck::publishedVersion(manifest("<dict><key>kind</key><string>software</string></dict>")), "");
    EXPECT_EQ(UpdateCheck::publishedVersion(manifest("<dict><key>bundle-version</key><integer>7</integer></dict>")), "");
    const std::string absent[] = {
        manifest("<string>5.2</string>"),  // metadata is not a dictionary
        "<plist><dict><key>items</key><array/></dict></plist>",
        "<plist><dict><key>items</key><dict/></dict></plist>",
        // An update server's mistakes of type: items that are no list must not be indexed.
        "<plist><dict><key>items</key><dict><key>metadata</key><string>5.2</string></dict></dict></plist>",
        "<plist><dict><key>items</key><string>5.2</string></dict></plist>",
        "<plist><dict><key>items</key><array><string>5.2</string></array></dict></plist>",
        "<plist><array/></plist>",
        "not a property list",
        "",
        "<plist><dict><key>items</key><array><dict><key>metadata</key></dict></array></dict></plist>",
        // Far larger than any manifest: refused without reading.
        manifest(metadataWithVersion("9.9") + std::string(300 * 1024, ' ')),
    };
    // This asks whether a value is held, so an empty version string would fail here. The message
    // is cut to 120 characters because one of the texts is over 300 KB.
    for (const std::string& text : absent) EXPECT_FALSE(UpdateCheck::publishedVersion(text)) << text.substr(0, 120);
}

TEST(UpdateCheckManifest, AddressAndInstallationLink)
{
    const std::string address = UpdateCheck::manifestAddressForHost("update.example.test");
    EXPECT_EQ(address, "https://update.example.test/upload/down/nuvrel5/x.txt");
    // The link carries the manifest's address as it stands, without percent-encoding.
    EXPECT_EQ(UpdateCheck("https://u.test/upload/down/nuvrel5/x.txt", "1.0").installationLink(),
              "itms-services://?action=download-manifest&url=https://u.test/upload/down/nuvrel5/x.txt");
}

// Runs checks in this process against fixed manifests, with 5.1.3 as the running version. The
// clock and the application object are shared by the whole process, so SetUp and TearDown both
// reset them, and a test starts without alerts or opened addresses left by another.
class UpdateCheckAgainstServer : public testing::Test {
protected:
    void SetUp() override
    {
        // The virtual clock goes in before the window and the server are set up, so the checks
        // that follow are timed by it.
        oskit::Clock::install(clock_);
        oskit::ui::UIApplication::sharedApplication().reset();
        window_->setRootViewController(std::make_shared<oskit::ui::UIViewController>());
        window_->makeKeyAndVisible();
        server_.routes().Get("/newer.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion("5.2.0")), "text/plain");
        });
        server_.routes().Get("/same.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion("5.1.3")), "text/plain");
        });
        // The body is the same as that of the newer route, so only the status can keep the build
        // from being offered.
        server_.routes().Get("/missing.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.status = 404;
            reply.set_content(manifest(metadataWithVersion("5.2.0")), "text/plain");  // an error page is no answer
        });
        // The version holds a line break and then what looks like a log line of its own; the log
        // test expects it to stay within one line.
        server_.routes().Get("/forged.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion("5.9.0\nupdate check: v1.0 published, running 1.0: offered")),
                              "text/plain");
        });
        // The version is newer and well placed but for the list: items is a dictionary here, so it
        // has no first item to read.
        server_.routes().Get("/items-dictionary.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content("<plist><dict><key>items</key><dict><key>metadata</key>" + metadataWithVersion("5.2.0") +
                                  "</dict></dict></plist>",
                              "text/plain");
        });
        server_.routes().Get("/items-text.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content("<plist><dict><key>items</key><string>5.2.0</string></dict></plist>", "text/plain");
        });
        // A valid, newer manifest followed by 4 MiB of spaces, so that its size is the one thing
        // against it.
        server_.routes().Get("/huge.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion("5.2.0") + std::string(4 << 20, ' ')), "text/plain");
        });
        server_.start();
    }
    void TearDown() override
    {
        // The server stops first so that no further answers arrive, then the work already queued
        // runs while the application and the virtual clock are still in place. The clock is taken
        // out last.
        server_.stop();
        oskit::MainQueue::runUntilIdle();
        oskit::ui::UIApplication::sharedApplication().reset();
        oskit::Clock::install(nullptr);
    }

    // Runs one check against the route and waits (bounded, in real time) until its answer has
    // been handled.
    std::shared_ptr<UpdateCheck> check(const std::string& route)
    {
        return run(std::make_shared<UpdateCheck>(server_.baseUrl() + route, "5.1.3"));
    }
    // Returns with the answer handled but the virtual clock not advanced, so an offer is still
    // waiting for its delay. Callers keep the returned check while they advance the time.
    std::shared_ptr<UpdateCheck> run(std::shared_ptr<UpdateCheck> check)
    {
        const auto task = check->checkUpdate();
        // The task can be finished before the work its answer put on the main queue has run, hence
        // the second, idle run below. A timeout fails the test but does not end it.
        EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return task->isFinished(); }, std::chrono::seconds(60)));
        oskit::MainQueue::runUntilIdle();
        return check;
    }
    oskit::ui::UIAlertController* shownAlert() const
    {
        // Null when the topmost controller is something else, such as the plain root controller
        // set in SetUp.
        return dynamic_cast<oskit::ui::UIAlertController*>(window_->topmostViewController());
    }

    std::shared_ptr<oskit::VirtualClock> clock_ = std::make_shared<oskit::VirtualClock>();
    std::shared_ptr<oskit::ui::UIWindow> window_ = std::make_shared<oskit::ui::UIWindow>();
    testkit::LocalHttpServer server_;
};

TEST_F(UpdateCheckAgainstServer, ANewerBuildIsOfferedAfterATenthOfASecondAndOkOpensTheInstaller)
{
    const auto running = check("/newer.txt");
    // At 99 milliseconds nothing may show yet; the one more below makes the full 100.
    oskit::MainQueue::advanceBy(99);
    EXPECT_FALSE(shownAlert());
    oskit::MainQueue::advanceBy(1);
    const auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "更新");
    EXPECT_EQ(alert->message(), "检测到新版本 v5.2.0, 是否更新？");
    // OK must open the installation link, which holds the address this check was made with, not
    // one read from the manifest.
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("OK"));
    EXPECT_EQ(oskit::ui::UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"itms-services://?action=download-manifest&url=" + server_.baseUrl() + "/newer.txt"});
}

TEST_F(UpdateCheckAgainstServer, CancelClosesTheAlertAndNothingElse)
{
    const auto running = check("/newer.txt");
    oskit::MainQueue::advanceBy(100);
    ASSERT_TRUE(shownAlert());
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Cancel"));
    // Lets the closing of the alert run before the topmost controller is looked at again.
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(UpdateCheckAgainstServer, NothingIsOfferedForTheSameBuildAnErrorStatusAHugeManifestOrNoServer)
{
    // The last route is not registered at all, so the server itself has to answer for it.
    for (const std::string route : {"/same.txt", "/missing.txt", "/huge.txt", "/nothing-here.txt"}) {
        const auto running = check(route);
        // Ten times the delay of an offer, so a late alert would be caught too.
        oskit::MainQueue::advanceBy(1000);
        EXPECT_FALSE(shownAlert()) << route;
    }
    // Taken while the server still runs; the check below then asks an address where nothing
    // answers, and its task must finish all the same.
    const std::string address = server_.baseUrl();
    server_.stop();
    const auto running = std::make_shared<UpdateCheck>(address + "/newer.txt", "5.1.3");
    const auto task = running->checkUpdate();
    EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return task->isFinished(); }, std::chrono::seconds(60)));
    oskit::MainQueue::advanceBy(1000);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().openedURLs().empty());
}

// The console log tells what came of a published version, on one line whatever the server sent;
// a failed check says nothing. Either way the check has ended.
TEST_F(UpdateCheckAgainstServer, TheOutcomeOfAPublishedVersionIsLoggedOnALineOfItsOwn)
{
    // In the forged case the line break is logged as the four characters \x0a, so the whole
    // version stays in one message. It still counts as newer than 5.1.3, as 9 is more than 1 in
    // the second field.
    const struct {
        const char* route;
        std::vector<std::string> logged;
    } cases[] = {
        {"/same.txt", {"update check: v5.1.3 published, running 5.1.3: not newer"}},
        {"/newer.txt", {"update check: v5.2.0 published, running 5.1.3: offered"}},
        {"/forged.txt", {"update check: v5.9.0\\x0aupdate check: v1.0 published, running 1.0: offered published, "
                         "running 5.1.3: offered"}},
        {"/missing.txt", {}},
        {"/items-dictionary.txt", {}},
        {"/items-text.txt", {}},
    };
    for (const auto& c : cases) {
        // A new capture for each route, so a message is compared with its own case alone.
        oskit::ConsoleCapture console;
        const auto running = check(c.route);
        oskit::MainQueue::advanceBy(100);
        // For an offered build the alert is still open at this point: the check counts as ended
        // once it has made the offer, not when the user answers.
        EXPECT_TRUE(running->hasEnded()) << c.route;
        EXPECT_EQ(console.messages(), c.logged) << c.route;
        // An alert left open would still be the topmost controller when the next route is checked.
        if (shownAlert() != nullptr) {
            ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Cancel"));
        }
        oskit::MainQueue::runUntilIdle();
    }
}

// The app as a user starts it, headless (`zulpro --screens DIR`), in this test process's home: its
// settings name an update host on 127.0.0.1, which python3's http.server serves over TLS with a
// certificate of a test authority the app is told to trust the OpenSSL way (SSL_CERT_FILE). The
// tour lets the launch's update check end before its first screen; the app is stopped once the
// login board is written.
class UpdateCheckOfTheLaunchedApp : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(site_);
        // Both servers serve the same folder, so they differ in their certificates and not in the
        // manifest.
        for (HttpsFileServer* server : {&trusted_, &stranger_}) ASSERT_TRUE(server->start());
    }

    // The manifest the update host serves from now on.
    void publish(const std::string& version)
    {
        // The path below the site must match the one UpdateCheck::manifestAddressForHost puts
        // after the host.
        const auto manifestFile = site_ / "upload" / "down" / "nuvrel5" / "x.txt";
        std::filesystem::create_directories(manifestFile.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the manifest is
        // complete before an app is launched.
        std::ofstream(manifestFile) << manifest(metadataWithVersion(version));
    }

    struct Tour {
        std::vector<std::string> lines;  // what the app printed up to the login board
        std::vector<std::string> logged;  // the lines of the update check that went to its log meanwhile
    };

    // The app on the update host given, stopped once its login board is written.
    Tour launch(const HttpsFileServer& updateHost, const std::filesystem::path& screens)
    {
        auto settings = savedSettings();
        settings->setString(AppDelegate::UPDATE_HOST_KEY, updateHost.host());
        // The app is another process and reads the saved settings, so the host has to be written
        // out before it starts.
        settings->synchronize();
        // The log is kept from launch to launch; what lies beyond this length was added by the
        // launch below. This counts on the log not getting shorter meanwhile.
        const auto logStart = logText().size();
        Tour tour;
        {
            StoppedLaunch app({"--screens", screens.string()},
                              {"ZUL_RESOURCES=" ZUL_BUNDLE, "SSL_CERT_FILE=" + authority_.certificate().string()});
            EXPECT_TRUE(app.started());
            EXPECT_TRUE(app.awaitLine("login-board: ", std::chrono::minutes(3)));
            // The lines are copied inside the block, as the launch ends with it, before the log is
            // read.
            tour.lines = app.lines();
        }
        std::istringstream log(logText().substr(logStart));
        for (std::string line; std::getline(log, line);) {
            // Whatever stands before the marker in a log line is dropped, so the rest can be
            // compared exactly.
            if (const auto at = line.find("update check: "); at != std::string::npos) tour.logged.push_back(line.substr(at));
        }
        return tour;
    }

    static std::shared_ptr<oskit::UserDefaults> savedSettings()
    {
        // Clears the standard settings first, so that an object set earlier in this process is not
        // the one handed back.
        oskit::UserDefaults::setStandard(nullptr);
        return oskit::UserDefaults::standard();
    }
    static std::string logText()
    {
        // A log that does not exist yet reads as empty text, which makes the start position 0 for
        // a first launch.
        std::ifstream file(JobLog::file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    static long countStartingWith(const std::vector<std::string>& lines, const std::string& start)
    {
        // A reverse search from position 0 can match only at the very start, so this is a test for
        // a prefix.
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    // The members are made in this order and build on one another: the site and the authorities
    // need the folder, and the servers need the site and a certificate. Keep the order when adding
    // to them.
    const std::filesystem::path folder_ = std::filesystem::path(testing::TempDir()) / "update-host";
    const std::filesystem::path site_ = folder_ / "site";
    TestAuthority authority_{folder_ / "authority", "Update Test Authority"};
    TestAuthority strangerAuthority_{folder_ / "stranger", "Stranger Authority"};
    HttpsFileServer trusted_{site_, authority_.issue("update-host", "IP:127.0.0.1")};
    HttpsFileServer stranger_{site_, strangerAuthority_.issue("stranger-host", "IP:127.0.0.1")};
};

TEST_F(UpdateCheckOfTheLaunchedApp, OffersOnceABuildNewerThanItsOwnFromAHostItTrusts)
{
    // Both versions are derived from the build, so the cases hold when the app's version changes.
    const std::string running = buildVersion();
    const std::string next = nextVersion(running);
    const struct {
        const char* what;
        const HttpsFileServer& host;
        std::string published;
        bool offered;
        std::vector<std::string> logged;
    } cases[] = {
        {"the running build", trusted_, running, false,
         {"update check: v" + running + " published, running " + running + ": not newer"}},
        {"the next build", trusted_, next, true, {"update check: v" + next + " published, running " + running + ": offered"}},
        // Signed by an authority the app was not told to trust: the manifest is never read.
        {"the next build from a stranger", stranger_, next, false, {}},
    };
    int launches = 0;
    for (const auto& c : cases) {
        publish(c.published);
        // Each launch writes to a folder of its own, so a screenshot of an earlier case cannot
        // pass for one of this case.
        const auto screens = std::filesystem::path(testing::TempDir()) / ("screens-" + std::to_string(++launches));
        const Tour tour = launch(c.host, screens);
        const std::string printed = testing::PrintToString(tour.lines);
        EXPECT_EQ(tour.logged, c.logged) << c.what;
        // The offer is the tour's first screen, put off before the login board comes.
        EXPECT_EQ(countStartingWith(tour.lines, "update-offer: "), c.offered ? 1 : 0) << c.what << printed;
        EXPECT_EQ(std::filesystem::exists(screens / "01-update-offer.png"), c.offered) << c.what;
        // Screens are numbered in the order they appear: with an offer the login board is the
        // second, without one the first.
        const auto loginBoard = screens / (c.offered ? "02-login-board.png" : "01-login-board.png");
        EXPECT_EQ(countStartingWith(tour.lines, "login-board: " + loginBoard.string()), 1) << c.what << printed;
    }
}

}  // namespace
