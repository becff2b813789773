// The app shell's own pictures: each drawn at twice its size, and, in the bundle folder the build
// lays out, found by the screens that ask for them and shown where those screens put them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/app/AppInfo.h"
#include "ZULPro/app/ScreenRecorder.h"
#include "ZULPro/app/resources/AppResources.h"
#include "ZULPro/app/tests/AppShellFixture.h"
#include "ZULPro/common/GrayPageControl.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/login/QRCodeBoard_iPhone.h"
#include "ZULPro/view/me/AboutBoard_iPhone.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITabBar.h"
#include "oskit/ui/UITabBarItem.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewCell.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using namespace screen_pixels;
using oskit::ui::CGRect;
using oskit::ui::UIColor;
using oskit::ui::UIImage;

// Writes the whole set into a temporary folder and walks the same table the writer exposes, so a
// picture added to the table is checked here with no change to the test.
TEST(AppResources, EveryPictureIsDrawnAtTwiceItsSizeAndAFolderThatCannotBeMadeFails)
{
    const auto bundle = std::filesystem::path(testing::TempDir()) / "app_bundle";
    ASSERT_TRUE(AppResources::writeInto(bundle));
    for (const auto& [name, picture] : AppResources::pictures()) {
        const auto drawn = UIImage::imageWithContentsOfFile((bundle / (name + "@2x.png")).string());
        ASSERT_NE(drawn, nullptr) << name;
        // The scale and the pixel size are checked together: a picture of 25 by 25 points has to
        // load as 50 by 50 pixels at scale 2, or it would be laid out at the wrong size.
        EXPECT_EQ(drawn->scale(), 2) << name;
        EXPECT_EQ(drawn->pixelWidth(), 2 * picture.size.width) << name;
        EXPECT_EQ(drawn->pixelHeight(), 2 * picture.size.height) << name;
        // A blank canvas would pass the size checks above, so at least one opaque pixel is
        // required as well.
        EXPECT_GT(opaquePixels(*drawn), 0) << name << " is empty";
    }
    // /proc is the kernel's own file system, where no ordinary folder can be created, not even by
    // root, so the failure doesn't depend on who runs the test.
    EXPECT_FALSE(AppResources::writeInto("/proc/no_such_folder/bundle"));
}

// The app launched with a saved account, its pictures looked up in the build's bundle folder;
// every name asked for and not found there is kept.
class AppPicturesTest : public AppShellFixture {
protected:
    // The order matters: the resources folder and the locator are in place before launch(), so
    // pictures looked up while the first screens are built already go through them. The last line
    // stops a test whose launch ended with a stack presented over the tabs.
    void SetUp() override
    {
        AppShellFixture::SetUp();
        oskit::AppFolders::setResourcesFolder(ZUL_BUNDLE);
        UIImage::setResourceLocator([this](const std::string& name) -> std::optional<std::string> {
            const std::string stem = name.ends_with(".png") ? name.substr(0, name.size() - 4) : name;
            const auto file = std::filesystem::path(ZUL_BUNDLE) / (stem + "@2x.png");
            if (oskit::FileManager::exists(file)) return file.string();
            // The name is kept as it was asked for, once per failed lookup, so a failing test
            // prints the caller's own spelling.
            missing.push_back(name);
            return std::nullopt;
        });
        saveAccount();
        launch();
        ASSERT_EQ(presentedStackName(), "");
    }

    void TearDown() override
    {
        // The locator holds a pointer to this fixture and is set on the class, not on an object.
        // It is dropped first, so that no later lookup can write into the list of a destroyed
        // fixture.
        UIImage::setResourceLocator(nullptr);
        AppShellFixture::TearDown();
    }

    // Converting to a null view gives window coordinates, the ones in which the captured screen is
    // sampled.
    static CGRect onScreen(const oskit::ui::UIView& view) { return view.convertRect_toView(view.bounds(), nullptr); }

    // A wrong index or a tab that is not a board stack throws here, which fails the test at once
    // instead of passing a null pointer on.
    static oskit::board::BoardStack& stackOfTab(std::size_t tab)
    {
        return dynamic_cast<oskit::board::BoardStack&>(*root().viewControllers().at(tab));
    }

    ScreenRecorder recorder{std::filesystem::path(testing::TempDir()) / "app-pictures"};
    // Filled by the locator during the launch as well as the test body, so an empty list at the
    // end of a test covers both.
    std::vector<std::string> missing;
};

TEST_F(AppPicturesTest, EachTabShowsItsIconWhereItsItemPutsItOnTheBarsBackground)
{
    const auto screen = recorder.capture("tab-bar");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_message_tab"));
    ASSERT_NE(screen, nullptr);
    const auto& bar = *root().tabBar();
    for (std::size_t tab = 0; tab < 4; ++tab) {
        const auto& item = *root().viewControllers()[tab]->tabBarItem();
        ASSERT_NE(item.image(), nullptr) << item.title();
        EXPECT_EQ(item.image()->size().width, 25) << item.title();
        EXPECT_EQ(item.image()->size().height, 25) << item.title();
        const CGRect slot = bar.convertRect_toView(bar.frameForItemAtIndex(tab), nullptr);
        // The place is worked out apart from the bar's own image views: centred in the slot and 5
        // points below its top. In a slot from 0 to 80 the middle is 40, so the icon spans 27.5 to
        // 52.5.
        const CGRect icon{{slot.midX() - 12.5, slot.minY() + 5}, {25, 25}};
        const auto barColour = UIColor::colorWithRGBHex(0xF7F7F7);
        EXPECT_EQ(pixelsDifferingFromDrawn(*screen, icon, *item.image(), barColour), 0) << item.title();
        // Four points outside the icon the bar must show its plain colour, which catches an icon
        // drawn too wide or on a patch of its own.
        EXPECT_TRUE(sameColour(colourAt(*screen, {icon.minX() - 4, icon.midY()}), barColour))
            << "left of the " << item.title() << " icon is the bar";
    }
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(AppPicturesTest, ThePushedScreensBackButtonShowsItsChevronOnTheNavigationBar)
{
    auto board = oskit::board::Board::board();
    // An empty title and an action that does nothing are enough, since only the button's look is
    // examined and it is never tapped.
    ZODUtility::setTitleBackButton_viewController_action("", *board, [] {});
    // Pushed without animation, so the capture after settle() doesn't catch the screen halfway
    // through a slide.
    stackOfTab(0).pushBoard_animated(board, false);
    settle();
    const auto screen = recorder.capture("back-button");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_pushed_screen"));
    ASSERT_NE(screen, nullptr);
    const auto button =
        std::dynamic_pointer_cast<oskit::ui::UIButton>(board->navigationItem()->leftBarButtonItems().at(0)->customView());
    ASSERT_NE(button, nullptr);
    const auto chevron = button->imageForState(oskit::ui::UIControlStateNormal);
    ASSERT_NE(chevron, nullptr);
    // 44 points is the height of a standard navigation bar; a taller chevron would not fit in it.
    EXPECT_LE(chevron->size().height, 44);
    const CGRect place = onScreen(*button->imageView());
    EXPECT_EQ(pixelsDifferingOnScreen(*screen, place, *chevron), 0);
    // Samples the bar 3 points above the chevron. Being not white is not enough by itself, so the
    // colour is also compared with the one at height 30 in the same column.
    const auto bar = colourAt(*screen, {place.minX() + 1, place.minY() - 3});
    EXPECT_FALSE(sameColour(bar, UIColor::whiteColor())) << "above the chevron is the bar's blue, not white";
    EXPECT_TRUE(sameColour(bar, colourAt(*screen, {place.minX() + 1, 30}))) << "the bar's blue";
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(AppPicturesTest, TheMeTabsRowsShowTheirIconsAndTheProfileItsCodeMark)
{
    // The stored user, the login info and the login model all carry the ID "u1", and all are set
    // before the tab is selected, so the screens find a consistent signed-in user when they are
    // built.
    ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "ann.db").string()));
    XJUser me;
    me.setID("u1");
    me.setName("Ann");
    XJDataHelper::addUser(me);
    auto info = std::make_shared<XJLoginInfo>();
    info->setUserID("u1");
    LoginModel::sharedInstance()->setLoginInfo(info);
    LoginModel::sharedInstance()->setUserid("u1");

    root().setSelectedIndex(3);
    settle();
    auto* main = dynamic_cast<MyMainBoard_iPhone*>(stackOfTab(3).topBoard());
    ASSERT_NE(main, nullptr);
    // Layout is forced so that the table has its cells before they are fetched by index path.
    main->view()->layoutIfNeeded();
    const auto screen = recorder.capture("me-tab");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_me_tab"));
    ASSERT_NE(screen, nullptr);
    // Sections 1 to 4 are checked through their first row; section 0 is left out of this icon
    // check.
    for (long section = 1; section <= 4; ++section) {
        const auto cell = main->tableView()->cellForRowAtIndexPath({section, 0});
        ASSERT_NE(cell, nullptr) << section;
        const auto icon = cell->imageView()->image();
        ASSERT_NE(icon, nullptr) << cell->textLabel()->text();
        EXPECT_EQ(pixelsDifferingFromDrawn(*screen, onScreen(*cell->imageView()), *icon, UIColor::whiteColor()), 0)
            << cell->textLabel()->text();
    }

    auto profile = oskit::board::Board::board<MyDetailBoard_iPhone>();
    stackOfTab(3).pushBoard_animated(profile, false);
    settle();
    profile->view()->layoutIfNeeded();
    const auto codeRow = profile->tableView()->cellForRowAtIndexPath({1, 3});
    ASSERT_NE(codeRow, nullptr);
    std::shared_ptr<oskit::ui::UIImageView> code;
    // The code mark has no accessor, so it is found by type among the row's direct subviews; with
    // several image views the last one would be taken.
    for (const auto& view : codeRow->contentView()->subviews())
        if (auto image = std::dynamic_pointer_cast<oskit::ui::UIImageView>(view)) code = image;
    ASSERT_NE(code, nullptr);
    ASSERT_NE(code->image(), nullptr);
    // Equal sizes mean the picture is shown without stretching or shrinking.
    EXPECT_EQ(code->image()->size().width, code->frame().size.width);
    EXPECT_EQ(code->image()->size().height, code->frame().size.height);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_my_profile"));
    EXPECT_THAT(missing, testing::IsEmpty());
}

// The About page of the app as its executable starts it: the build's icon, name and version.
TEST_F(AppPicturesTest, TheAboutPageShowsTheAppsIconNameAndVersion)
{
    // The tab is selected before the push, so that the stack receiving the page is the one on
    // screen when the capture is made.
    root().setSelectedIndex(3);
    auto about = oskit::board::Board::board<AboutBoard_iPhone>();
    stackOfTab(3).pushBoard_animated(about, false);
    settle();
    about->view()->layoutIfNeeded();
    const auto screen = recorder.capture("about");
    ASSERT_NE(screen, nullptr);
    const auto& icon = *about->logoView();
    ASSERT_NE(icon.image(), nullptr);
    // The logo must have exactly its view's size, because the comparison that follows matches it
    // with the screen pixel for pixel.
    EXPECT_EQ(icon.image()->size(), icon.frame().size);
    EXPECT_EQ(pixelsDifferingOnScreen(*screen, onScreen(icon), *icon.image()), 0);
    // The expected name and version are read from the build's dictionary, so a new version number
    // needs no change here.
    const Json::Value build = AppInfo::dictionary();
    EXPECT_EQ(about->nameLabel()->text(), build["CFBundleDisplayName"].asString());
    const auto row = about->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->detailTextLabel()->text(), build["CFBundleShortVersionString"].asString());
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(AppPicturesTest, TheQrLoginPictureFillsItsViewAndThePageDotsMarkTheCurrentPage)
{
    auto login = oskit::board::Board::board<QRCodeBoard_iPhone>();
    stackOfTab(0).pushBoard_animated(login, false);
    settle();
    std::shared_ptr<oskit::ui::UIImageView> picture;
    // Searches the board's direct subviews by type and keeps the last image view found.
    for (const auto& view : login->view()->subviews())
        if (auto image = std::dynamic_pointer_cast<oskit::ui::UIImageView>(view)) picture = image;
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->image(), nullptr);
    EXPECT_EQ(picture->image()->size().width, picture->frame().size.width);
    EXPECT_EQ(picture->image()->size().height, picture->frame().size.height);
    const auto screen = recorder.capture("qr-login");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_qr_login"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(pixelsDifferingOnScreen(*screen, onScreen(*picture), *picture->image()), 0);

    // The page control is never put on a screen; its dots are judged by the images in its subviews
    // alone.
    GrayPageControl dots(CGRect{0, 0, 100, 20});
    dots.setNumberOfPages(3);
    // Pages count from zero, so page 1 of 3 is the middle dot.
    dots.setCurrentPage(1);
    std::vector<int> opaque;
    for (const auto& dot : dots.subviews()) {
        ASSERT_EQ(dot->subviews().size(), 1u);
        const auto image = std::dynamic_pointer_cast<oskit::ui::UIImageView>(dot->subviews().front());
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->image(), nullptr);
        opaque.push_back(opaquePixels(*image->image()));
    }
    ASSERT_EQ(opaque.size(), 3u);
    // A filled dot has more opaque pixels than an outlined one. The two outer dots must match each
    // other, which shows that just the current page is marked.
    EXPECT_GT(opaque[1], opaque[0]) << "the current page's dot is the filled one";
    EXPECT_EQ(opaque[0], opaque[2]);
    EXPECT_THAT(missing, testing::IsEmpty());
}

// Both screens are held against reference pictures as a whole; the check for missing names at the
// end covers the two tabs together.
TEST_F(AppPicturesTest, TheContactsAndAppsTabsShowTheirFirstScreensUnderTheirTitles)
{
    root().setSelectedIndex(1);
    settle();
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_contacts_tab"));
    root().setSelectedIndex(2);
    settle();
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("app_apps_tab"));
    EXPECT_THAT(missing, testing::IsEmpty());
}

TEST_F(AppPicturesTest, TheMessageTabsBadgeCountsUnreadMessagesUpTo99)
{
    // One count below the limit of 99 and one above it. The reference picture is named after the
    // raw count, so the second is "app_tab_bar_120_unread" whatever text the badge shows.
    for (const long unread : {7L, 120L}) {
        // The number is set before the notification goes out, so whatever reads it in response
        // finds the new count.
        oskit::ui::UIApplication::sharedApplication().setApplicationIconBadgeNumber(unread);
        oskit::NotificationCenter::defaultCenter().post(AppBoard_iPhone::BADGE_CHANGE());
        settle();
        EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*root().tabBar(),
                                                            "app_tab_bar_" + std::to_string(unread) + "_unread"));
    }
}

}  // namespace
