/*
 * Checks what opens when a favourite's picture, video or place is used: a picture browser in its
 * own window, a player presented over the screen, or a map pushed on the navigation stack. Some
 * tests call CollectViewers directly with stored items, others go through the list and detail
 * screens with real taps. Files are written to the documents folder first, since a viewer opens
 * only for an item whose file is there and can be read. Work on the queues and animations is run
 * to its end before a result is checked, above all before a check that nothing opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/Collection/CollectDetailController.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/Collection/CollectMessageCell.h"
#include "ZULPro/view/Collection/CollectPicCell.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/view/Collection/CollectViewers.h"
#include "ZULPro/view/Collection/tests/FavouritesScreenFixture.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/media/AVPlayerViewController.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIPageControl.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Adds a way to store a small picture to the favourites screen fixture, which supplies the window,
// the navigation stack and the clock that advance() moves.
class CollectViewersTest : public FavouritesScreenFixture {
protected:
    // A picture file in the documents folder, under the name.
    static void storePicture(const std::string& name)
    {
        const auto picture = ZODUtility::imageFromColor_andSize(UIColor::colorWithRGBHex(0x22AA44), {60, 40});
        const auto png = UIImagePNGRepresentation(*picture);
        // A failure here ends only this helper; the test that called it goes on and fails later on
        // the missing file.
        ASSERT_TRUE(oskit::FileManager::writeAtomically(oskit::AppFolders::documents() / name, std::string(png.begin(), png.end())));
    }
};

TEST_F(CollectViewersTest, TheBrowserShowsOnlyThePicturesThatAreStoredAndDecode)
{
    storePicture("one.png");
    // The file exists and is recorded as stored, but its bytes are no picture, so looking for the
    // file alone would not be enough to leave it out.
    ASSERT_TRUE(oskit::FileManager::writeAtomically(oskit::AppFolders::documents() / "broken.png", "no picture"));
    // Four items, one page: the text is no picture, P2 has no file and P3 does not decode, which
    // leaves P1 at index 0.
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "one.png", "P1", "one.png", 1},
                                                        {XJAttach::TYPE_TEXT(), "and"},
                                                        {XJAttach::TYPE_SCREENSHOT(), "two.png", "P2", "", 0},
                                                        {XJAttach::TYPE_SCREENSHOT(), "broken.png", "P3", "broken.png", 1}});
    const auto items = XJDataHelper::getAttachs(collect->ID());
    const auto browser = CollectViewers::pictureBrowser(items);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(browser->selectedIndex(), 0);
    // Items 2 and 3 are P2 and P3. With no usable picture the result is null, not a browser
    // without pages, so callers have to check it.
    EXPECT_EQ(CollectViewers::pictureBrowser({items[2], items[3]}), nullptr) << "nothing stored, nothing shown";
}

TEST_F(CollectViewersTest, ATappedPictureFavouriteOpensTheBrowserOverTheList)
{
    storePicture("one.png");
    storeFavourite("c1", "1", "", {{XJAttach::TYPE_SCREENSHOT(), "one.png", "P1", "one.png", 1}});
    auto list = open(std::make_shared<CollectListController>());
    // Tells the list that favourites have arrived. The queue and the layout must then run, because
    // a table hands out a cell only for a row it has laid out.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_COLLECTMSG_DONE());
    advance(0);
    window->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<CollectPicCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*row->imageView()));
    ASSERT_NE(list->imageBrowser(), nullptr);
    // The browser is a window of its own at alert level, which puts it above the list, and it must
    // also take over as key window.
    EXPECT_EQ(list->imageBrowser()->windowLevel(), UIWindowLevelAlert);
    EXPECT_TRUE(list->imageBrowser()->isKeyWindow());
}

TEST_F(CollectViewersTest, ATappedPictureOfAMixedFavouriteOpensTheBrowserFromTheDetail)
{
    storePicture("one.png");
    storeFavourite("m1", "1", "", {{XJAttach::TYPE_TEXT(), "look"}, {XJAttach::TYPE_SCREENSHOT(), "one.png", "P1", "one.png", 1}});
    auto list = open(std::make_shared<CollectListController>());
    // Recording starts before the list is told to load, so the notice for the finished thumbnail
    // cannot be missed.
    oskit::NotificationRecorder posted;
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_COLLECTMSG_DONE());
    // Waits for the thumbnail, draining the background queue before the main one, for at most 20
    // rounds.
    for (int round = 0; round < 20 && posted.count(CollectCellFrame::DOWN_OK()) == 0; ++round) {
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        oskit::MainQueue::runUntilIdle();
    }
    ASSERT_EQ(posted.count(CollectCellFrame::DOWN_OK()), 1U) << "the thumbnail was made";
    // The row is selected through the table's delegate method; the time given afterwards lets the
    // push to the detail screen finish.
    list->tableView_didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    advance(500);
    auto* detail = dynamic_cast<CollectDetailController*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    window->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<CollectMessageCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    // Items are tagged by position from ITEM_TAG: the text is 0 and the picture 1.
    auto picture = row->contentView()->viewWithTag(BaseCollectCell::ITEM_TAG + 1);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*picture));
    advance(500);  // the browser's appearing animation
    const auto windows = UIApplication::sharedApplication().windows();
    // This browser is not reached through the detail screen but looked up among the application's
    // windows by its type.
    const auto shown = std::find_if(windows.begin(), windows.end(),
                                    [](UIWindow* each) { return dynamic_cast<MP_ImageBrowser*>(each) != nullptr; });
    ASSERT_NE(shown, windows.end());
    EXPECT_TRUE((*shown)->isKeyWindow());
    EXPECT_DOUBLE_EQ((*shown)->alpha(), 1);
    // The favourite's text does not count as a page.
    EXPECT_EQ(static_cast<MP_ImageBrowser*>(*shown)->pageControl()->numberOfPages(), 1);
}

TEST_F(CollectViewersTest, AStoredVideoPlaysInThePlayerScreenAndABrokenOneOpensNothing)
{
    const auto documents = oskit::AppFolders::documents();
    // 50 frames at 25 a second give two seconds of red, so the clip is still running when the
    // screen is drawn. An exit code other than 0 ends the test here.
    ASSERT_EQ(std::system(("ffmpeg -y -loglevel error -f lavfi -i color=red:s=112x64:r=25 -frames:v 50 -c:v libx264 "
                           "-pix_fmt yuv420p '" + (documents / "clip.mp4").string() + "'").c_str()),
              0);
    ASSERT_TRUE(oskit::FileManager::writeAtomically(documents / "broken.mp4", "no video here"));
    const auto collect = storeFavourite("c1", "1", "", {{XJAttach::TYPE_VIDEO(), "clip.mp4", "V1", "clip.mp4", 1},
                                                        {XJAttach::TYPE_VIDEO(), "broken.mp4", "V2", "broken.mp4", 1}});
    const auto items = XJDataHelper::getAttachs(collect->ID());
    auto owner = open(std::make_shared<UIViewController>());
    // Whether a video can play is settled on the background queue. Without this wait the checks
    // for null would pass simply because nothing had had time to open.
    const auto settle = [&] {
        oskit::GlobalQueue::background().waitUntilAllOperationsAreFinished();
        advance(0);
    };

    // The broken clip goes before the good one, while no player is up that could hide a wrong
    // opening.
    CollectViewers::playVideo(*owner, items[1]);
    settle();
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    // Neither a video never downloaded nor one whose file is gone opens the player.
    const auto unstored = storeFavourite("c2", "1", "", {{XJAttach::TYPE_VIDEO(), "later.mp4", "V3"},
                                                         {XJAttach::TYPE_VIDEO(), "gone.mp4", "V4", "gone.mp4", 1}});
    for (const auto& item : XJDataHelper::getAttachs(unstored->ID())) {
        CollectViewers::playVideo(*owner, item);
        settle();
        EXPECT_EQ(stack->presentedViewController(), nullptr) << item->name().value_or("");
    }

    CollectViewers::playVideo(*owner, items[0]);
    settle();
    auto player = std::dynamic_pointer_cast<oskit::media::AVPlayerViewController>(stack->presentedViewController());
    ASSERT_NE(player, nullptr);
    // A rate of 1 is normal speed: the clip starts by itself, without a tap on play.
    EXPECT_EQ(player->player()->rate(), 1);
    // Until a frame is buffered the player has no picture to draw, and the middle of the screen
    // would not be red.
    player->player()->waitUntilBuffered();
    advance(10);
    // The red picture fits the screen's width: black above and below it.
    const auto screen = drawScreen("favourite-video-player");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("favourite_video_player"));
    ASSERT_NE(screen, nullptr);
    // Taking the screen as 750 by 1334 pixels, a clip of 112 by 64 fitted to the width is about
    // 429 high and covers rows 453 to 881. Row 667 is its middle, and row 300 lies in the black
    // above it.
    EXPECT_TRUE(screen_pixels::sameColour(screen->colorAtPixel(375, 667), UIColor::redColor()))
        << screen->colorAtPixel(375, 667).rgbHex();
    EXPECT_TRUE(screen_pixels::sameColour(screen->colorAtPixel(375, 300), UIColor::blackColor()))
        << screen->colorAtPixel(375, 300).rgbHex();
    // Takes the player down before the fixture's own clean-up begins.
    stack->dismissViewControllerAnimated_completion(false);
    advance(500);
}

TEST_F(CollectViewersTest, APlaceOpensItsMapOnlyWithItsFourParts)
{
    auto owner = open(std::make_shared<UIViewController>());
    // None, one and three parts: each is refused with false, even the last, which lacks only the
    // name.
    for (const std::string text : {"", "1.5", "1.5;2.5;Road"}) EXPECT_FALSE(CollectViewers::openLocation(*owner, text)) << text;
    EXPECT_TRUE(CollectViewers::openLocation(*owner, "1.5;2.5;Road;Gate"));
    // The map is pushed with an animation, so time has to pass before it is looked for on top of
    // the stack.
    advance(500);
    EXPECT_NE(dynamic_cast<LocationViewController*>(stack->topViewController()), nullptr);
}

}  // namespace
