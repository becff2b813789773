/*
 * Drives the favourites list and its detail screen as a user would, from records put in the store
 * to the screens that open. Favourites are stored first, then openList shows the controller and
 * posts the notice that makes it read them; rows are then scrolled, tapped and compared with
 * reference pictures. Each favourite takes two table rows, itself and a spacer, so favourite i
 * sits at row 2 * i. Time moves only through advance, which is why one follows each push or notice
 * before anything is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/Collection/Attach_Collect_Cell_iPhone.h"
#include "ZULPro/view/Collection/CollectAttachCell.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/Collection/CollectDetailController.h"
#include "ZULPro/view/Collection/CollectListController.h"
#include "ZULPro/view/Collection/CollectLocationCell.h"
#include "ZULPro/view/Collection/CollectMessageCell.h"
#include "ZULPro/view/Collection/CollectShowType.h"
#include "ZULPro/view/Collection/CollectTextCell.h"
#include "ZULPro/view/Collection/tests/FavouritesScreenFixture.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UITableViewRowAction.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

class CollectListControllerTest : public FavouritesScreenFixture {
protected:
    // Favourites must be stored before this is called, because the list reads them when the notice
    // arrives and not when it is opened.
    std::shared_ptr<CollectListController> openList()
    {
        auto list = open(std::make_shared<CollectListController>());
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_COLLECTMSG_DONE());
        advance(0);
        return list;
    }

    static std::vector<std::string> idsOf(const CollectListController& list)
    {
        std::vector<std::string> ids;
        // A favourite without an id appears as an empty string, so it still shows up in a
        // comparison instead of shortening the list.
        for (const auto& collect : list.collectArray()) ids.push_back(collect->ID().value_or(""));
        return ids;
    }
};

// The times 5, 9, 7, 7 must come out as 9, 7, 7, 5. The two sevens keep the order in which they
// were stored, so the sort has to be stable.
TEST_F(CollectListControllerTest, FavouritesListNewestFirstEachInTheRowOfItsKind)
{
    storeFavourite("five", "5", "oldest");
    storeFavourite("nine", "9", "", {{XJAttach::TYPE_FILE(), "budget.xlsx", "F1"}});
    // A text together with a file is a mixed favourite, which is why row 2 below expects a
    // CollectMessageCell.
    storeFavourite("sevenA", "7", "", {{XJAttach::TYPE_TEXT(), "look "}, {XJAttach::TYPE_FILE(), "plan.pdf", "F2"}});
    storeFavourite("sevenB", "7", "<XTF><Location>31.2;121.5;Bund Road 1;Pier</Location></XTF>",
                   {{XJAttach::TYPE_LOCATION(), "31.2;121.5;Bund Road 1;Pier"}});
    auto list = openList();

    EXPECT_EQ(idsOf(*list), (std::vector<std::string>{"nine", "sevenA", "sevenB", "five"}));
    EXPECT_EQ(list->typeArr(), (std::vector<std::string>{"3", "7", "9", "0"}));
    auto& table = *list->tableView();
    // Four favourites and their four spacers.
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    EXPECT_NE(std::dynamic_pointer_cast<CollectAttachCell>(table.cellForRowAtIndexPath({0, 0})), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<CollectMessageCell>(table.cellForRowAtIndexPath({0, 2})), nullptr);
    // A table hands out cells only for rows on screen, so row 4 is scrolled into view before it is
    // asked for. The table then goes back to the top, where the reference picture was taken.
    table.scrollToRowAtIndexPath_atScrollPosition_animated({0, 4}, UITableViewScrollPosition::top, false);
    EXPECT_NE(std::dynamic_pointer_cast<CollectLocationCell>(table.cellForRowAtIndexPath({0, 4})), nullptr);
    table.scrollToRowAtIndexPath_atScrollPosition_animated({0, 0}, UITableViewScrollPosition::top, false);
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, CollectListController::SPACER_HEIGHT);
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 220);
    // Row 2 is the second favourite, so its height comes from the frame at index 1.
    EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath({0, 2}).size.height, list->cellFrameArr()[1]->cellHeight());
    EXPECT_EQ(table.frame(), CGRectMake(10, 10, 375 - 20, list->view()->bounds().size.height - 84));
    drawScreen("favourites-list");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("favourites_list"));

    // Only favourites are swiped away, and only the server's new list removes them.
    EXPECT_TRUE(list->tableView_canEditRowAtIndexPath(table, {0, 0}));
    EXPECT_FALSE(list->tableView_canEditRowAtIndexPath(table, {0, 1}));
    const auto actions = list->tableView_editActionsForRowAtIndexPath(table, {0, 0});
    ASSERT_EQ(actions.size(), 1U);
    EXPECT_EQ(actions.front()->title(), "Delete");
    EXPECT_TRUE(list->tableView_editActionsForRowAtIndexPath(table, {0, 1}).empty());
}

// The falling times 9 to 3 fix the order, so the picture numbers 0 to 6 stand for text, voice,
// video, picture, file, mixed and place. Changing a time or adding a favourite in between shifts
// the numbers and with them the reference pictures. The detail pictures are named by id and do not
// depend on the order.
TEST_F(CollectListControllerTest, EveryKindIsDrawnInTheListAndAloneWithLabelsThatFit)
{
    storeFavourite("text", "9", "See you at the meeting /:wx www.example.com");
    storeFavourite("voice", "8", "", {{XJAttach::TYPE_VOICE(), "v.amr", "V1", "", 2}});
    storeFavourite("video", "7", "", {{XJAttach::TYPE_VIDEO(), "clip.mp4", "M1", "", 2}});
    storeFavourite("picture", "6", "", {{XJAttach::TYPE_SCREENSHOT(), "p.png", "P1", "", 2}});
    storeFavourite("file", "5", "", {{XJAttach::TYPE_FILE(), "quarterly report.xlsx", "F1"}});
    storeFavourite("mixed", "4", "", {{XJAttach::TYPE_TEXT(), "look "}, {XJAttach::TYPE_AT(), "10003;Carol"},
                                      {XJAttach::TYPE_FOLDER(), "designs", "D1"}, {XJAttach::TYPE_TEXT(), "and after"}});
    storeFavourite("place", "3", "31.2;121.5;Bund Road 1;Pier", {{XJAttach::TYPE_LOCATION(), "31.2;121.5;Bund Road 1;Pier"}});
    auto list = openList();
    auto& table = *list->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 14);
    // Steps of two skip the spacers, and row / 2 is the index of the favourite.
    for (long row = 0; row < 14; row += 2) {
        table.scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, UITableViewScrollPosition::top, false);
        drawScreen("favourites-kinds-" + std::to_string(row / 2));
        EXPECT_TRUE(testkit::ReferencePictures::screenMatches("favourites_kinds_" + std::to_string(row / 2)));
    }
    for (long row = 0; row < 14; row += 2) {
        list->tableView_didSelectRowAtIndexPath(table, {0, row});
        advance(500);
        // The loop stops here if no detail opened, because the pop below would otherwise leave the
        // list and spoil the following rows.
        ASSERT_NE(dynamic_cast<CollectDetailController*>(stack->topViewController()), nullptr) << row;
        drawScreen("favourite-detail-" + list->collectArray()[static_cast<std::size_t>(row / 2)]->ID().value_or(""));
        EXPECT_TRUE(testkit::ReferencePictures::screenMatches(
            "favourite_detail_" + list->collectArray()[static_cast<std::size_t>(row / 2)]->ID().value_or("")));
        // The list must be on top again before the next row is selected.
        stack->popViewControllerAnimated(false);
        advance(500);
    }
}

// The server's records are not trusted: times that are no numbers or out of range, and an item
// name that climbs out of the download folder.
TEST_F(CollectListControllerTest, HostileRecordsAreOrderedDrawnAndFetchedInsideTheDownloads)
{
    storeFavourite("words", "not a time", "a");
    storeFavourite("huge", "99999999999999999999999999", "b");
    storeFavourite("negative", "-99999999999999999999999999", "c");
    storeFavourite("plain", "5", "d");
    storeFavourite("climber", "4", "", {{XJAttach::TYPE_SCREENSHOT(), "../../../../outside.png", "E1"}});
    auto list = openList();

    // A time too large to hold sorts first and one too small sorts last. Words that are no number
    // fall between 4 and the negative time, as a zero would.
    EXPECT_EQ(idsOf(*list), (std::vector<std::string>{"huge", "plain", "climber", "words", "negative"}));
    auto& table = *list->tableView();
    for (long row = 0; row < table.numberOfRowsInSection(0); row += 2) {
        table.scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, UITableViewScrollPosition::top, false);
        // Each favourite must still produce a cell, whatever its time looks like.
        ASSERT_TRUE(table.cellForRowAtIndexPath({0, row})) << row;
    }
    drawScreen("favourites-hostile");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("favourites_hostile"));
    // Index 2 is the climber in the sorted order above, not in the order of storing.
    const auto& items = list->cellFrameArr()[2]->fileArray();
    ASSERT_EQ(items.size(), 1U);
    const auto target = items.front()->getRealPath().value_or("");
    // Three things together pin the target down: no step upwards is left in it, the last part of
    // the name is kept, and the path begins with the documents folder. A match of rfind at
    // position 0 means exactly that beginning.
    EXPECT_EQ(target.find(".."), std::string::npos) << target;
    EXPECT_EQ(std::filesystem::path(target).filename(), "outside.png");
    EXPECT_EQ(target.rfind(oskit::AppFolders::documents().string(), 0), 0U) << target;
}

TEST_F(CollectListControllerTest, WithoutFavouritesTheListSaysSo)
{
    // Opened directly and not through openList, because the state before the server's answer is
    // what is looked at first.
    auto list = open(std::make_shared<CollectListController>());
    // Before the server answered, nothing is read.
    EXPECT_EQ(list->tableView()->frame().size.width, 0);
    storeFavourite("last", "5", "kept");
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_COLLECTMSG_DONE());
    advance(0);
    // With one favourite in the list the words must stay away; otherwise finding them later would
    // not show that they appeared.
    EXPECT_EQ(UITestDriver::findViewWithText("No favorite"), nullptr);

    // The store is emptied before the removal is announced. The notice carries only an id, so what
    // the store holds at that moment is what separates this case from a refused deletion. The
    // second notice then makes the list read the empty store.
    XJDataHelper::clearCollects();
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_REMOVE_COLLECTMSG_DONE(), std::string("last"));
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_COLLECTMSG_DONE());
    advance(0);
    // Frames are settled by a layout, so it has to run before the position of the label is read.
    window->layoutIfNeeded();
    auto* empty = dynamic_cast<UILabel*>(UITestDriver::findViewWithText("No favorite"));
    ASSERT_NE(empty, nullptr);
    // The words stand centred under the picture, in the middle of the screen.
    EXPECT_EQ(empty->textAlignment(), NSTextAlignment::center);
    EXPECT_DOUBLE_EQ(empty->frame().midX(), UIScreen::mainScreen().bounds().size.width / 2);
    EXPECT_NE(UITestDriver::findViewWithText("Delete successfully"), nullptr);
    drawScreen("favourites-empty");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("favourites_empty"));
}

// The same removal notice as after a real deletion, but the favourite is still in the store, so it
// must be reported as failed. Both messages are looked for, because showing the two at once would
// be wrong as well.
TEST_F(CollectListControllerTest, ADeletionTheServerRefusedIsReportedAsFailed)
{
    storeFavourite("kept", "5", "still here");
    auto list = openList();
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_REMOVE_COLLECTMSG_DONE(), std::string("kept"));
    advance(0);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Delete failed"), nullptr);
    EXPECT_EQ(UITestDriver::findViewWithText("Delete successfully"), nullptr);
}

// Ten notices 15 ms apart span 150 ms. At the end a reload is still waiting, and one full delay
// later none is, so the burst has left no queue of further reloads behind.
TEST_F(CollectListControllerTest, ABurstOfFinishedDownloadsReloadsTheTableOnce)
{
    storeFavourite("c1", "1", "text");
    auto list = openList();
    for (int i = 0; i < 10; ++i) {
        oskit::NotificationCenter::defaultCenter().post(CollectCellFrame::DOWN_OK());
        advance(15);
    }
    EXPECT_TRUE(oskit::MainQueue::hasPerform(list.get(), "reloadView"));
    advance(CollectListController::RELOAD_DELAY_MILLIS);
    EXPECT_FALSE(oskit::MainQueue::hasPerform(list.get(), "reloadView"));
}

// The later time puts the three-part location at row 0 and the complete one at row 2.
TEST_F(CollectListControllerTest, ALocationOpensItsMapOnlyWithAllFourParts)
{
    storeFavourite("three", "2", "1.5;2.5;Road", {{XJAttach::TYPE_LOCATION(), "1.5;2.5;Road"}});
    storeFavourite("four", "1", "1.5;2.5;Road;Gate", {{XJAttach::TYPE_LOCATION(), "1.5;2.5;Road;Gate"}});
    auto list = openList();
    auto& table = *list->tableView();
    auto three = std::dynamic_pointer_cast<CollectLocationCell>(table.cellForRowAtIndexPath({0, 0}));
    auto four = std::dynamic_pointer_cast<CollectLocationCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(three && four);
    // The incomplete location still shows the part it has; only its map is withheld.
    EXPECT_EQ(three->locationInfo()->text(), "Road");
    EXPECT_EQ(four->locationName()->text(), "Gate");

    // The incomplete one is tapped first, while the list is still on top: if it opened anything,
    // the check that the list stayed would catch it.
    three->tapAction();
    advance(500);
    EXPECT_EQ(stack->topViewController(), list.get());
    four->tapAction();
    advance(500);
    EXPECT_NE(dynamic_cast<LocationViewController*>(stack->topViewController()), nullptr);
}

// The same list leads to two places: selecting a row opens the favourite alone, while a tap on the
// card inside a row opens the attachment. Both are tried on one list, with the detail popped in
// between.
TEST_F(CollectListControllerTest, RowsOpenTheDetailAndCardsTheAttachmentScreen)
{
    storeFavourite("file", "2", "", {{XJAttach::TYPE_FILE(), "budget.xlsx", "F1"}});
    storeFavourite("text", "1", "Meet at nine");
    auto list = openList();
    auto& table = *list->tableView();

    // Row 2 is the text, since its time of 1 puts it after the file's 2.
    list->tableView_didSelectRowAtIndexPath(table, {0, 2});
    advance(500);
    auto* detail = dynamic_cast<CollectDetailController*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->showType(), CollectShowType::TEXT);
    // The detail's table makes its cells during layout, so asking for one earlier could find
    // nothing.
    window->layoutIfNeeded();
    auto text = std::dynamic_pointer_cast<CollectTextCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->label()->text(), "Meet at nine");
    // Alone on the detail screen the row names its source and hides its time.
    EXPECT_FALSE(text->sourceLabel()->isHidden());
    EXPECT_TRUE(text->timeLabel()->isHidden());
    drawScreen("favourite-detail");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("favourite_detail"));
    stack->popViewControllerAnimated(false);
    advance(500);

    window->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<CollectAttachCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(row, nullptr);
    // The card is found by its tag within the row, the way the row itself marks its items.
    auto card = std::dynamic_pointer_cast<Attach_Collect_Cell_iPhone>(row->contentView()->viewWithTag(BaseCollectCell::ITEM_TAG));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->name()->text(), "budget.xlsx");
    EXPECT_EQ(card->statusTitle(), "Not download");
    // The tap goes to the mask and not to the row, because the mask is what raises the signal that
    // opens the attachment screen.
    ASSERT_TRUE(UITestDriver::tap(*card->viewNamed(AttachCell_iPhone::MASK)));
    advance(500);
    auto* attachment = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(attachment, nullptr);
}

// A voice can never be forwarded, while a text, a video and a location always can. Files and
// pictures can be forwarded only while the user's bit is clear. A mixed favourite follows its
// items: a text with a mention is free, but one with a picture in it is held back by the bit.
TEST_F(CollectListControllerTest, ForwardingFollowsTheKindAndTheUsersRights)
{
    // Only the two mixed favourites are stored, because their answer depends on their items. The
    // id "x" of the other cases is not in the store, as the kind alone decides there.
    storeFavourite("mixText", "1", "", {{XJAttach::TYPE_TEXT(), "a"}, {XJAttach::TYPE_AT(), "10003;Carol"}});
    storeFavourite("mixPic", "1", "", {{XJAttach::TYPE_TEXT(), "a"}, {XJAttach::TYPE_SCREENSHOT(), "p.png", "P1"}});
    struct Case {
        long showType;
        std::string collectID;
        bool mayWithoutBit;
        bool mayWithBit;
    };
    const std::vector<Case> cases{
        {CollectShowType::VOICE, "x", false, false},     {CollectShowType::TEXT, "x", true, true},
        {CollectShowType::VIDEO, "x", true, true},       {CollectShowType::LOCATION, "x", true, true},
        {CollectShowType::FILES, "x", true, false},      {CollectShowType::PICTURE, "x", true, false},
        {CollectShowType::MIXED, "mixText", true, true}, {CollectShowType::MIXED, "mixPic", true, false},
    };
    for (const auto& c : cases) {
        // The detail is never put on screen: the answer needs just the kind, the favourite and the
        // login data.
        auto detail = std::make_shared<CollectDetailController>();
        detail->setShowType(c.showType);
        auto collect = std::make_shared<XJColloect>();
        collect->setID(c.collectID);
        detail->setCollect(collect);
        // The right is set before each question and read at that moment, so one controller must
        // answer differently once the bit changes.
        LoginModel::sharedInstance()->loginInfo()->setMsg_ace(0);
        EXPECT_EQ(detail->mayForward(), c.mayWithoutBit) << c.showType << " " << c.collectID;
        LoginModel::sharedInstance()->loginInfo()->setMsg_ace(1);
        EXPECT_EQ(detail->mayForward(), c.mayWithBit) << c.showType << " " << c.collectID;
    }
}

}  // namespace
