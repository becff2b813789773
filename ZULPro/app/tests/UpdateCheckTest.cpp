#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "ZULPro/app/AppInfo.h"
#include "ZULPro/app/UpdateCheck.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/net/HttpTask.h"
#include "oskit/ui/UIWindow.h"
#include "testing/LocalHttpServer.h"

namespace {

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
    EXPECT_EQ(std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch), 3) << version;
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch + 1);
}

TEST(UpdateCheckVersions, FieldsCompareAsNumbersAndOnlyTheFirstThreeCount)
{
    struct Case {
        const char* published;
        const char* running;
        bool newer;
    };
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
    EXPECT_EQ(UpdateCheck::publishedVersion(manifest(metadataWithVersion("5.2.1"))), "5.2.1");
    // Present but unusable: reads as version 0, never newer.
    EXPECT_EQ(UpdateCheck::publishedVersion(manifest("<dict><key>kind</key><string>software</string></dict>")), "");
    EXPECT_EQ(UpdateCheck::publishedVersion(manifest("<dict><key>bundle-version</key><integer>7</integer></dict>")), "");
    const std::string absent[] = {
        manifest("<string>5.2</string>"),  // metadata is not a dictionary
        "<plist><dict><key>items</key><array/></dict></plist>",
        "<plist><dict><key>items</key><dict/></dict></plist>",
        "<plist><dict><key>items</key><array><string>5.2</string></array></dict></plist>",
        "<plist><array/></plist>",
        "not a property list",
        "",
        "<plist><dict><key>items</key><array><dict><key>metadata</key></dict></array></dict></plist>",
        // Far larger than any manifest: refused without reading.
        manifest(metadataWithVersion("9.9") + std::string(300 * 1024, ' ')),
    };
    for (const std::string& text : absent) EXPECT_FALSE(UpdateCheck::publishedVersion(text)) << text.substr(0, 120);
}

TEST(UpdateCheckManifest, AddressAndInstallationLink)
{
    const std::string address = UpdateCheck::manifestAddressForHost("update.example.test");
    EXPECT_EQ(address, "https://update.example.test/upload/down/nuvrel5/x.txt");
    EXPECT_EQ(UpdateCheck("https://u.test/upload/down/nuvrel5/x.txt", "1.0").installationLink(),
              "itms-services://?action=download-manifest&url=https://u.test/upload/down/nuvrel5/x.txt");
}

class UpdateCheckAgainstServer : public testing::Test {
protected:
    void SetUp() override
    {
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
        server_.routes().Get("/missing.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.status = 404;
            reply.set_content(manifest(metadataWithVersion("5.2.0")), "text/plain");  // an error page is no answer
        });
        server_.routes().Get("/running-build.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion(buildVersion())), "text/plain");
        });
        server_.routes().Get("/next-build.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion(nextVersion(buildVersion()))), "text/plain");
        });
        server_.routes().Get("/huge.txt", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(manifest(metadataWithVersion("5.2.0") + std::string(4 << 20, ' ')), "text/plain");
        });
        server_.start();
    }
    void TearDown() override
    {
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
    std::shared_ptr<UpdateCheck> run(std::shared_ptr<UpdateCheck> check)
    {
        const auto task = check->checkUpdate();
        EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return task->isFinished(); }, std::chrono::seconds(60)));
        oskit::MainQueue::runUntilIdle();
        return check;
    }
    oskit::ui::UIAlertController* shownAlert() const
    {
        return dynamic_cast<oskit::ui::UIAlertController*>(window_->topmostViewController());
    }

    std::shared_ptr<oskit::VirtualClock> clock_ = std::make_shared<oskit::VirtualClock>();
    std::shared_ptr<oskit::ui::UIWindow> window_ = std::make_shared<oskit::ui::UIWindow>();
    testkit::LocalHttpServer server_;
};

TEST_F(UpdateCheckAgainstServer, ANewerBuildIsOfferedAfterATenthOfASecondAndOkOpensTheInstaller)
{
    const auto running = check("/newer.txt");
    oskit::MainQueue::advanceBy(99);
    EXPECT_FALSE(shownAlert());
    oskit::MainQueue::advanceBy(1);
    const auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "更新");
    EXPECT_EQ(alert->message(), "检测到新版本 v5.2.0, 是否更新？");
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("OK"));
    EXPECT_EQ(oskit::ui::UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"itms-services://?action=download-manifest&url=" + server_.baseUrl() + "/newer.txt"});
}

// The app as its executable starts it, with its information dictionary installed first, compares
// a published build with its own version.
TEST_F(UpdateCheckAgainstServer, TheRunningAppIsOfferedOnlyABuildNewerThanItsOwn)
{
    AppInfo::install();
    const auto sameBuild = run(UpdateCheck::forRunningApp(server_.baseUrl() + "/running-build.txt"));
    oskit::MainQueue::advanceBy(1000);
    EXPECT_FALSE(shownAlert()) << "the build running, " << buildVersion() << ", is offered";

    const auto nextBuild = run(UpdateCheck::forRunningApp(server_.baseUrl() + "/next-build.txt"));
    oskit::MainQueue::advanceBy(1000);
    const auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "检测到新版本 v" + nextVersion(buildVersion()) + ", 是否更新？");
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Cancel"));
    oskit::MainQueue::advanceBy(1000);
    EXPECT_FALSE(shownAlert()) << "offered once";
}

TEST_F(UpdateCheckAgainstServer, CancelClosesTheAlertAndNothingElse)
{
    const auto running = check("/newer.txt");
    oskit::MainQueue::advanceBy(100);
    ASSERT_TRUE(shownAlert());
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Cancel"));
    oskit::MainQueue::runUntilIdle();
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(UpdateCheckAgainstServer, NothingIsOfferedForTheSameBuildAnErrorStatusAHugeManifestOrNoServer)
{
    for (const std::string route : {"/same.txt", "/missing.txt", "/huge.txt", "/nothing-here.txt"}) {
        const auto running = check(route);
        oskit::MainQueue::advanceBy(1000);
        EXPECT_FALSE(shownAlert()) << route;
    }
    const std::string address = server_.baseUrl();
    server_.stop();
    const auto running = std::make_shared<UpdateCheck>(address + "/newer.txt", "5.1.3");
    const auto task = running->checkUpdate();
    EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return task->isFinished(); }, std::chrono::seconds(60)));
    oskit::MainQueue::advanceBy(1000);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().openedURLs().empty());
}

}  // namespace
