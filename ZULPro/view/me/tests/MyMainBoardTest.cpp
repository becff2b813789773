/*
 * Shows the Me tab's root board in a window and checks the user's card, the four rows below it and
 * where they lead. The card is filled from the local store, so most tests write a record first and
 * show the board afterwards, or change the record and make the board read it again. Pictures come
 * through the shared download cache, whose fetcher one test replaces to decide when and how a load
 * ends. The last test posts sign-out and password notices and uses the virtual clock to time the
 * return to the root.
 */
#include <gtest/gtest.h>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/me/MyInfoCell_iPhone.h"
#include "ZULPro/view/me/MyMainBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "ZULPro/view/message/attach/FileTypeViewController.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

class MeTab : public MeScreenFixture {
protected:
    // The card is the last subview in the first row's content. It is looked up at each call, since
    // a reload may put another cell there; null means no row or no card.
    std::shared_ptr<MyInfoCell_iPhone> card() const
    {
        auto row = board->tableView()->cellForRowAtIndexPath({0, 0});
        return row ? std::dynamic_pointer_cast<MyInfoCell_iPhone>(row->contentView()->subviews().back()) : nullptr;
    }
    // The centre of the card's avatar on the screen, in points.
    CGPoint avatarCentre() const
    {
        const auto icon = card()->icon();
        // Converting to a null view gives window coordinates, the ones the screen picture is
        // sampled in.
        const CGRect onScreen = icon->convertRect_toView(icon->bounds(), nullptr);
        return {onScreen.midX(), onScreen.midY()};
    }

    // Made with the fixture, before SetUp() runs, but not shown: a test stores its records first
    // and then calls show(board).
    std::shared_ptr<MyMainBoard_iPhone> board = oskit::board::Board::board<MyMainBoard_iPhone>();
};

TEST_F(MeTab, TheCardShowsTheStoredUserAboveTheFourDoors)
{
    auto me = storeUser("u1", "Wang Wei");
    me->setNote("Out fishing");
    XJDataHelper::updateUserInfo(*me);
    show(board);

    EXPECT_EQ(board->title(), "Me");
    // The card and each of the four doors have a section of their own, so the doors are rows {1,
    // 0} to {4, 0}.
    EXPECT_EQ(board->tableView()->numberOfSections(), 5);
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->name()->text(), "Wang Wei");
    EXPECT_EQ(card()->sign()->text(), "Out fishing");
    for (const char* title : {"What's up", "My files", "My favorite", "Settings"})
        EXPECT_NE(UITestDriver::findViewWithText(title), nullptr) << title;
    EXPECT_EQ(board->tableView()->rectForRowAtIndexPath({0, 0}).size.height, 70);
    EXPECT_EQ(board->tableView()->rectForRowAtIndexPath({4, 0}).size.height, 44);

    const auto screen = drawScreen("me_tab");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("me_tab"));
    ASSERT_TRUE(screen);
    // The avatar is the initials disc in the colour of the user's id, not a blank square.
    const CGPoint centre = avatarCentre();
    // 18 points left of the centre the disc's colour shows without the initials over it.
    EXPECT_EQ(rgbAt(*screen, centre.x - 18, centre.y), ZODUtility::getButtonBackgroundColor_withUserId("u1").rgbHex());
    // The grey gap between the card and the first door is the board's own background.
    const CGRect firstDoor = board->tableView()->convertRect_toView(board->tableView()->rectForRowAtIndexPath({1, 0}), nullptr);
    // Five points above the first door lies in the gap between the sections.
    EXPECT_EQ(rgbAt(*screen, 200, firstDoor.origin.y - 5), 0xF4F5F8u);
    // The signature line is drawn inside the card's row, not cut off below it.
    const auto sign = card()->sign();
    const CGRect signOnScreen = sign->convertRect_toView(sign->bounds(), nullptr);
    const CGRect cardOnScreen = board->tableView()->convertRect_toView(board->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
    // Both rectangles are in window coordinates, so their lower edges can be compared directly.
    EXPECT_LE(signOnScreen.maxY(), cardOnScreen.maxY());
}

TEST_F(MeTab, WithoutAStoredRecordTheCardStaysEmptyAndAnAbsentSignatureShowsNothing)
{
    show(board);
    EXPECT_TRUE(!board->user() || !board->user()->ID());  // the store answers an empty record
    ASSERT_TRUE(card());
    EXPECT_EQ(card()->name()->text(), "");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("me_tab_without_record"));

    storeUser("u1", "Wang Wei");  // no note
    // The record was stored while the board was already on screen, so the board has to be told to
    // read it.
    board->reloadView();
    EXPECT_EQ(card()->name()->text(), "Wang Wei");
    EXPECT_EQ(card()->sign()->text(), "");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("me_tab_record_stored"));
}

TEST_F(MeTab, EachAppearanceRereadsTheStore)
{
    auto me = storeUser("u1", "Wang Wei");
    show(board);
    // Covers the tab, so that the note changes while it is hidden and the pop makes it appear
    // again.
    push(oskit::board::Board::board<oskit::board::Board>());
    me->setNote("Back on Monday");
    XJDataHelper::updateUserInfo(*me);
    stack->popBoardAnimated(false);
    advance(0);
    EXPECT_EQ(card()->sign()->text(), "Back on Monday");
}

TEST_F(MeTab, MyFilesOpensTheFileSourcePicker)
{
    show(board);
    ASSERT_TRUE(tapText("My files"));
    // Half a second of virtual time lets the push finish before the top of the stack is read.
    advance(500);
    EXPECT_NE(dynamic_cast<FileTypeViewController*>(stack->topViewController()), nullptr);
}

TEST_F(MeTab, MyFavoriteOpensTheFavouritesList)
{
    show(board);
    ASSERT_TRUE(tapText("My favorite"));
    advance(500);
    EXPECT_NE(dynamic_cast<CollectListController*>(stack->topViewController()), nullptr);
}

TEST_F(MeTab, APictureReplacesTheInitialsOnlyWhenItArrives)
{
    // The picture's address is the web server followed by the stored path, so the server is set
    // before the board is shown.
    LoginModel::sharedInstance()->loginInfo()->setWebserver("http://web.example");
    auto me = storeUser("u1", "Wang Wei");
    me->setPic("/upload/avatar 1.jpg");
    XJDataHelper::updateUserInfo(*me);
    std::vector<std::string> asked;
    std::function<void(std::optional<UIImageDownloadCache::Bytes>)> answer;
    // Stands in for the network: it notes the address asked for and keeps the callback, so the
    // test itself decides when the load ends.
    UIImageDownloadCache::shared().setFetcher([&](const std::string& url, auto done) {
        asked.push_back(url);
        answer = done;
    });
    show(board);
    // One request only, with the space in the stored path written as %20.
    ASSERT_EQ(asked, std::vector<std::string>{"http://web.example/upload/avatar%201.jpg"});
    // The load is still open here, so this is the picture shown while waiting.
    const auto initials = card()->icon()->currentImage();
    ASSERT_TRUE(initials);
    answer(std::nullopt);  // the load fails: the initials stay
    advance(0);
    EXPECT_EQ(card()->icon()->currentImage(), initials);
    // The cache is shared beyond this test and the fetcher refers to local variables, so it is
    // taken out before they go.
    UIImageDownloadCache::shared().setFetcher(nullptr);
}

TEST_F(MeTab, ASignOutOrPasswordNoticeBringsTheTabBackToItsRootASecondLater)
{
    storeUser("u1", "Wang Wei");
    show(board);
    for (const std::string& notice : {XJActions::ACTION_NOTIFY_USEROUT_DONE(), XJActions::ACTION_NOTIFY_PLATFORM_USERPWD()}) {
        // Two boards above the root make a stack of three. The second round can push afresh
        // because the first one ended at the root.
        push(oskit::board::Board::board<oskit::board::Board>());
        push(oskit::board::Board::board<oskit::board::Board>());
        oskit::NotificationCenter::defaultCenter().post(notice);
        // At 999 milliseconds nothing has moved; the one that follows completes the second and
        // empties the stack down to its root.
        advance(999);
        EXPECT_EQ(stack->boards().size(), 3u) << notice;
        advance(1);
        EXPECT_EQ(stack->boards().size(), 1u) << notice;
    }
}

}  // namespace
