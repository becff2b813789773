/*
 * Follows how ConfWithVc creates and destroys the kit's module as sites change and as several glue
 * objects share one kit. The kit is a single shared instance, so the tests read its state directly
 * and count its creations and destructions from captured log lines. Every test gets a fresh log,
 * clock and window, and the teardown destroys a module left over so that the next test starts
 * without one.
 */
#include <gtest/gtest.h>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"

namespace conf_with_vc_site_test {

class ConfWithVcSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        oskit::ui::UIApplication::sharedApplication().reset();
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
    }

    // Anything presented goes first and the queued work runs out while the window and settings are
    // still in place. Only then are the module, the application state and the settings given up.
    void TearDown() override
    {
        if (presenter->presentedViewController()) presenter->dismissViewControllerAnimated_completion(false);
        oskit::MainQueue::runUntilIdle();
        if (kit.bInitModule()) kit.destroyModule();
        oskit::ui::UIApplication::sharedApplication().reset();
        oskit::UserDefaults::setStandard(nullptr);
    }

    // The sites the kit's module was created for, in order.
    std::vector<std::string> modulesCreated() const
    {
        std::vector<std::string> sites;
        for (const std::string& line : log.messages()) {
            // rfind with position 0 tests for a prefix only, so a line that mentions the text
            // further on is not counted.
            if (line.rfind("initModule, json=", 0) != 0) continue;
            const auto at = line.find("\"sitename\":\"");
            // 12 is the length of "sitename":" with its three quotes and the colon. If the key
            // starts at 30, the value starts at 42; with its closing quote at 53 the length is 53
            // - 42 = 11, as for "a.site.test".
            if (at != std::string::npos) sites.push_back(line.substr(at + 12, line.find('"', at + 12) - at - 12));
        }
        return sites;
    }

    // Counts over the whole test so far, not since the last call.
    std::size_t modulesDestroyed() const
    {
        std::size_t count = 0;
        for (const std::string& line : log.messages()) count += line.rfind("unInitModule", 0) == 0 ? 1 : 0;
        return count;
    }

    // A join the kit refuses as incomplete: only the site's preparation shows.
    void joinWithoutMeeting(ConfWithVc& glue, const std::string& site)
    {
        // The absent value stands in the place of the meeting id, which is what makes the join
        // incomplete.
        glue.joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_MeetingTopic_WithPortrait_VC(
            site, "Ann", "Ann@S1", std::nullopt, "1", "Topic", std::nullopt, presenter);
    }

    oskit::VirtualClockScope clock;
    oskit::LogCapture log;
    DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
    std::shared_ptr<oskit::ui::UIWindow> window = std::make_shared<oskit::ui::UIWindow>(oskit::ui::CGRect{{0, 0}, {375, 667}});
    std::shared_ptr<oskit::ui::UIViewController> presenter = std::make_shared<oskit::ui::UIViewController>();
};

TEST_F(ConfWithVcSiteTest, TheKitIsReadiedOncePerSiteAndAgainWhenTheSiteChanges)
{
    ConfWithVc glue;
    joinWithoutMeeting(glue, "a.site.test");
    joinWithoutMeeting(glue, "a.site.test");
    // Two joins for one site leave one creation in the log, so the second found the module ready.
    EXPECT_EQ(modulesCreated(), std::vector<std::string>{"a.site.test"});
    EXPECT_TRUE(kit.bInitModule());

    EXPECT_EQ(modulesDestroyed(), 0u);

    // The module of the old site is given back before the kit is readied for the new one.
    joinWithoutMeeting(glue, "b.site.test");
    EXPECT_EQ(modulesDestroyed(), 1u);
    EXPECT_TRUE(kit.bInitModule());
    EXPECT_TRUE(glue.bCreateModule());
    EXPECT_EQ(glue.siteName(), "b.site.test");
    // Since the joins were refused, no conference screen may have come up on the presenter.
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(ConfWithVcSiteTest, ModuleLifeAnswersFollowWhoCreatedIt)
{
    ConfWithVc glue;
    // -1 is the glue's answer when it has no module of its own to destroy; the kit's answers are
    // kAccepted and kRefused.
    EXPECT_EQ(glue.destroyModule(), -1);
    EXPECT_EQ(glue.creatModule("a.site.test"), static_cast<int>(DEVoviVIRER::kAccepted));
    // The same glue asked twice answers -1 itself, whereas the second glue below gets the kit's
    // refusal.
    EXPECT_EQ(glue.creatModule("a.site.test"), -1);

    // A second glue (as each details screen makes) finds the module there and leaves it.
    ConfWithVc another;
    EXPECT_EQ(another.creatModule("a.site.test"), static_cast<int>(DEVoviVIRER::kRefused));
    EXPECT_TRUE(kit.bInitModule());

    EXPECT_EQ(glue.destroyModule(), static_cast<int>(DEVoviVIRER::kAccepted));
    EXPECT_FALSE(kit.bInitModule());
    EXPECT_EQ(glue.destroyModule(), -1);
    // The site's name outlives the module, so a name that is set does not mean that a module
    // exists.
    EXPECT_EQ(glue.siteName(), "a.site.test");
}

}  // namespace conf_with_vc_site_test
