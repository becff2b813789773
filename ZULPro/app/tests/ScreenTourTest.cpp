// The main job's headless run of the app: `zulpro --screens DIR`, as a user starts it.
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ZULPro/app/tests/JobOutput.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIImage.h"

namespace {

TEST(ScreenTourTest, TheAppRunsHeadlessThroughItsScreensAndWritesEachAsAPicture)
{
    const auto folder = std::filesystem::path(testing::TempDir()) / "run-screens";
    // With the bundle's pictures, as scripts/run starts it.
    const std::string command =
        "ZUL_RESOURCES='" ZUL_BUNDLE "' '" ZUL_MAIN_JOB "' --screens '" + folder.string() + "' </dev/null 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[4096];
    while (std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, read);
    const int status = ::pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_THAT(output, testing::HasSubstr("every step passed"));
    expectOnlyTheJobsLines(output);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, testing::ElementsAre("01-login-board.png", "02-login-typed.png", "03-message-tab.png",
                                            "04-chat.png", "05-contacts-tab.png", "06-apps-tab.png", "07-me-tab.png",
                                            "08-settings.png", "09-about.png", "10-update-log.png",
                                            "11-contacts-again.png", "12-organisation.png", "13-department.png",
                                            "14-profile.png", "15-groups.png", "16-group-chat.png",
                                            "17-group-settings.png", "18-group-files.png", "19-friends.png",
                                            "20-favourites.png", "21-my-files.png", "22-web-page.png",
                                            "23-settings-again.png", "24-logged-out.png"));
    // The unread badge's red pill on the Message tab, right of its icon (375 × 667 points at scale 2).
    const auto tabs = oskit::ui::UIImage::imageWithContentsOfFile((folder / "03-message-tab.png").string());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->colorAtPixel(111, 1260).rgbHex(), 0xFF3B30u);
    const auto login = oskit::ui::UIImage::imageWithContentsOfFile((folder / "01-login-board.png").string());
    ASSERT_NE(login, nullptr);
    EXPECT_NE(login->colorAtPixel(111, 1260).rgbHex(), 0xFF3B30u) << "no badge before the sign-in";

    // About's header: the app's icon, its blue tile left of the bubble, below the navigation bar.
    const auto about = oskit::ui::UIImage::imageWithContentsOfFile((folder / "09-about.png").string());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->colorAtPixel(2 * 142, 2 * 150).rgbHex(), 0x1B6ACDu);

    // The department's bread-crumb bar, below the search bar: the root as a blue link.
    const auto department = oskit::ui::UIImage::imageWithContentsOfFile((folder / "13-department.png").string());
    ASSERT_NE(department, nullptr);
    int linkPixels = 0;
    for (int y = 2 * 108; y < 2 * 148; ++y) {
        for (int x = 0; x < 2 * 90; ++x) linkPixels += department->colorAtPixel(x, y).rgbHex() == 0x5E97F5u ? 1 : 0;
    }
    EXPECT_GT(linkPixels, 20);

    // The company's pages, drawn by the web engine: the Apps page's blue head, the application's
    // page with the user's id the app filled in.
    const auto apps = oskit::ui::UIImage::imageWithContentsOfFile((folder / "06-apps-tab.png").string());
    ASSERT_NE(apps, nullptr);
    EXPECT_EQ(apps->colorAtPixel(40, 2 * 64 + 20).rgbHex(), 0x2B7DE9u);
    const auto page = oskit::ui::UIImage::imageWithContentsOfFile((folder / "22-web-page.png").string());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->colorAtPixel(700, 1000).rgbHex(), 0xF4F8FFu);

    // The run kept to a home of its own: the main job's settings name no company server.
    oskit::UserDefaults::setStandard(nullptr);
    EXPECT_EQ(oskit::UserDefaults::standard()->stringForKey("zulserver_ip"), std::nullopt);
}

}  // namespace
