// An account's message screen over stored messages: which become cards, how the cards lay out
// and answer taps, and the menu bar.
#include <gtest/gtest.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/common/XJTapGestureRecognizer.h"
#include "ZULPro/view/PublicAccount/PublicSingleViewCell.h"
#include "ZULPro/view/PublicAccount/PublicViewCell.h"
#include "ZULPro/view/PublicAccount/PublicViewController.h"
#include "ZULPro/view/PublicAccount/resources/PublicAccountResources.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/Base64.h"
#include "oskit/ui/UIPopupMenu.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

// Works on messages put straight into the local store, with no company server behind it. Tests
// store their messages first and open the screen afterwards, then read its cards without waiting
// for a network.
class PublicMessageScreenTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        ASSERT_TRUE(PublicAccountResources::writeInto(oskit::AppFolders::home() / "TestBundle"));
    }

    // Stores one message as coming from the account. The sender and the app code are both
    // "gzh:news", the code the screen is opened with; with another code the message would belong
    // to another account.
    static void store(const std::string& id, const std::string& date, const std::string& content)
    {
        XJNormalMsg message;
        message.setId(id);
        message.setType(XJMessage::MSGTYPE_AFFICHE());
        message.setAppcode("gzh:news");
        message.setDate(date);
        message.setContent(content);
        message.setFromID("gzh:news");
        XJDataHelper::insertNormalMsg(message);
    }

    // An empty block leaves the ext element out altogether, which is how a message without a card
    // is made. The block's JSON goes into the XML as it stands, so it must not contain characters
    // such as < or &.
    static std::string content(const std::string& name, const std::string& block)
    {
        return "<msg><app_name>" + name + "</app_name><app_code>gzh:news</app_code>" +
               (block.empty() ? "" : "<ext>" + block + "</ext>") + "</msg>";
    }

    // The app code and the account must be set before the screen is shown, since they decide whose
    // messages it loads and what it is called when there are none.
    std::shared_ptr<PublicViewController> open()
    {
        auto screen = oskit::board::Board::board<PublicViewController>();
        screen->setAppcode("gzh:news");
        PublicDetailModel account;
        account.account_name = "Company News";
        account.account_id = "news";
        screen->setDetailModel(account);
        show(screen);
        // The signed-in account names no web server, so the screen's ask for its menu fails on the
        // transfer thread, whenever that comes round: its tip is let come and taken away here, so
        // that what the tests draw never depends on how busy the machine is.
        const bool said = pumpUntil([this] {
            const auto tip = oskit::ui::UITipsView::currentInView(*window);
            return tip && tip->text() == "Request failed";
        });
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
        // cannot be used in a function that returns the screen.
        EXPECT_TRUE(said) << "a menu that cannot come is said";
        oskit::ui::UITipsView::dismissInView(*window);
        return screen;
    }

    // Article intros travel as Base64 inside the block and are decoded for the card, so tests have
    // to encode theirs.
    static std::string intro(const std::string& text) { return oskit::Base64::encode(text); }
};

TEST_F(PublicMessageScreenTest, OnlyMessagesWithABlockBecomeCardsAndTheLastNamesTheScreen)
{
    store("m1", "1704067200000000",
          content("Old name", R"({"block_id":"1","account_id":"news","article_list":[{"article_id":"a","article_title":"One","article_intro":")" +
                                  intro("Summary") + R"("}]})"));
    store("m2", "1704067300000000", content("Middle", ""));
    store("m3", "1704067400000000",
          content("Company News", R"({"block_id":"2","account_id":"news","article_list":[{"article_id":"b","article_title":"Two"},{"article_id":"c","article_title":"Three"}]})"));
    auto screen = open();
    // m2 has no block and gets no card, so index 1 is m3 and not m2.
    ASSERT_EQ(screen->dataArr().size(), 2u);
    EXPECT_EQ(screen->title(), "Company News");
    EXPECT_EQ(screen->dataArr()[0]->publicmodel().ext->article_list[0].article_intro, "Summary") << "shown decoded";
    EXPECT_EQ(screen->dataArr()[1]->cellHeight(), 280);
    const auto single = screen->tableview()->cellForRowAtIndexPath({0, 0});
    EXPECT_NE(dynamic_cast<PublicSingleViewCell*>(single.get()), nullptr);
    // The number of articles picks the kind of cell: one article gives a PublicSingleViewCell, the
    // two of block 2 a PublicViewCell.
    const auto multiple = std::dynamic_pointer_cast<PublicViewCell>(screen->tableview()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(multiple, nullptr);
    // The row is 280 high and the card's back view 240, which leaves 40 of the row outside the
    // card.
    EXPECT_EQ(multiple->backView()->frame().size.height, 240);

    // A tap on the second article of the list opens its page, placeholders left for the web screen.
    multiple->tableView_didSelectRowAtIndexPath(*multiple->tableView(), {0, 1});
    advance(500);
    auto* page = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->url().find("[uid]&ssid=[ssid]&account_id=news&article_id=c&block_id=2&"), std::string::npos);
    EXPECT_EQ(page->articleTitle(), "Three");
    EXPECT_EQ(page->appcode(), "gzh:news");
}

// With no stored message to take a name from, the title falls back to the account_name of the
// model that open() sets.
TEST_F(PublicMessageScreenTest, WithoutMessagesTheScreenIsNamedAfterItsAccount)
{
    auto screen = open();
    EXPECT_TRUE(screen->dataArr().empty());
    EXPECT_EQ(screen->title(), "Company News");
}

TEST_F(PublicMessageScreenTest, EmptyAndOddBlocksShowWithoutReadingPastTheirArticles)
{
    // The three blocks differ in what is odd: an empty article list, no list at all with
    // block_type as text instead of a number, and an article without id or title whose content
    // cannot be decoded.
    store("e1", "1704067200000000", content("News", R"({"block_id":"1","block_type":1,"article_list":[]})"));
    store("e2", "1704067300000000", content("News", R"({"block_id":"2","block_type":"0"})"));
    store("e3", "1704067400000000", content("News", R"({"block_id":"3","block_type":1,"article_list":[{"article_content":"not base64!"}]})"));
    auto screen = open();
    ASSERT_EQ(screen->dataArr().size(), 3u);
    // A block without articles still gets a row, 160 high, whether its list is empty or absent.
    EXPECT_EQ(screen->dataArr()[0]->cellHeight(), 160);
    EXPECT_EQ(screen->dataArr()[1]->cellHeight(), 160);
    for (long row = 0; row < 3; ++row) {
        // The cast goes to ArticleCardCell, so the loop can treat the cards alike without knowing
        // which kind of cell a block received.
        auto card = std::dynamic_pointer_cast<ArticleCardCell>(screen->tableview()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(card, nullptr) << row;
        // Taps on rows the card does not have reach nothing.
        card->tableView_didSelectRowAtIndexPath(*card->tableView(), {0, 0});
        card->tableView_didSelectRowAtIndexPath(*card->tableView(), {0, 5});
    }
    // An article whose body is no Base64 keeps its card, with no body.
    auto single = std::dynamic_pointer_cast<PublicSingleViewCell>(screen->tableview()->cellForRowAtIndexPath({0, 2}));
    ASSERT_NE(single, nullptr);
    // One row is left, that of the article itself; a body that could be decoded would have had a
    // row of its own.
    EXPECT_EQ(single->tableView()->numberOfRowsInSection(0), 1);
    // Gives a page opened by one of the taps time to come to the top, so the check below would see
    // it. The third card does have a row 0, and the tap on that opens nothing either.
    advance(500);
    EXPECT_EQ(dynamic_cast<PublicViewController*>(top()), screen.get()) << "nothing opened";
    drawScreen("PublicMessages_oddBlocks");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("publicmessages_oddblocks"));
}

TEST_F(PublicMessageScreenTest, TheMenuBarSplitsTheWidthAndOpensItemsAndSubItems)
{
    auto screen = open();
    PublicMenuModel menu;
    menu.status = "1";
    MenuList latest;
    latest.menu_name = "Latest";
    latest.menu_url = "http://web/latest";
    MenuList more;
    more.menu_name = "More";
    for (const char* name : {"Canteen", "Shuttle", "Holidays"}) {
        SubMenu sub;
        sub.menu_name = name;
        sub.menu_url = std::string("http://web/") + name;
        more.sub_menu_list.push_back(sub);
    }
    menu.data.menu_list = {latest, more};
    screen->addMenuButtonsWithMenuModel(menu);
    ASSERT_EQ(screen->segviewArray().size(), 2u);
    // The second button starts at 188.25, one point after the first ends at 187.25, so a thin gap
    // separates them.
    EXPECT_DOUBLE_EQ(screen->segviewArray()[0]->frame().size.width, 187.25);
    EXPECT_DOUBLE_EQ(screen->segviewArray()[1]->frame().origin.x, 188.25);
    EXPECT_DOUBLE_EQ(screen->segviewArray()[0]->frame().origin.y, 667 - 103);
    EXPECT_EQ(screen->view()->backgroundColor(), screen->tableview()->backgroundColor()) << "one grey under the bar";
    // Finds menu buttons by place, not by the screen's own list: top edge at 667 - 103 = 564 and a
    // height of 39. Each match adds 1, so buttons left behind by an earlier menu would be counted
    // too.
    const auto buttonsOnScreen = [&] {
        int shown = 0;
        for (const auto& child : screen->view()->subviews()) shown += child->frame().origin.y == 667 - 103 && child->frame().size.height == 39;
        return shown;
    };
    EXPECT_EQ(buttonsOnScreen(), 2);
    PublicMenuModel fewer = menu;
    fewer.data.menu_list = {latest};
    // A bar added on top of the old one would give 3 here, not 1. Setting the first menu again
    // then shows that the bar can grow back to 2.
    screen->addMenuButtonsWithMenuModel(fewer);
    EXPECT_EQ(buttonsOnScreen(), 1) << "a menu that comes again replaces the bar";
    screen->addMenuButtonsWithMenuModel(menu);
    EXPECT_EQ(buttonsOnScreen(), 2);
    drawScreen("PublicMessages_menu");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("publicmessages_menu"));

    XJTapGestureRecognizer stray;
    // The tag is the place in the menu list, so with two entries only 0 and 1 name an item; 7 lies
    // past the end and -1 before the start.
    stray.setXjTag(7);
    screen->tapAction(stray);
    stray.setXjTag(-1);
    screen->tapAction(stray);
    EXPECT_EQ(oskit::ui::UIPopupMenu::menuInView(*screen->view()), nullptr) << "a tag past the menu opens nothing";

    XJTapGestureRecognizer second;
    // Tag 1 is "More", which has three sub items, so the tap opens a popup with three entries
    // instead of a page.
    second.setXjTag(1);
    screen->tapAction(second);
    auto popup = oskit::ui::UIPopupMenu::menuInView(*screen->view());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->items().size(), 3u);
    // Entry 2 is "Holidays". Its action is run directly, and the page takes both its address and
    // its bar title from that sub item, not from "More".
    popup->items()[2].action();
    advance(500);
    auto* page = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), "http://web/Holidays");
    EXPECT_EQ(page->barTitle(), "Holidays");
}

TEST_F(PublicMessageScreenTest, ALongMenuKeepsEveryButtonsPictureAndNameInsideIt)
{
    auto screen = open();
    PublicMenuModel menu;
    menu.status = "1";
    MenuList item;
    item.menu_name = "Everything the account offers";
    item.sub_menu_list.resize(1);
    // Two buttons took about 187 points each, so sixty sharing the same width evenly get roughly 6
    // points apiece, very little for a picture and a long name.
    menu.data.menu_list.assign(60, item);
    screen->addMenuButtonsWithMenuModel(menu);
    ASSERT_EQ(screen->segviewArray().size(), 60u);
    for (const auto& button : screen->segviewArray()) {
        for (const auto& part : button->subviews()) {
            // Subtracting margins from so narrow a button could turn a width or a left edge
            // negative, so both are checked for each part of each button.
            EXPECT_GE(part->frame().size.width, 0);
            EXPECT_GE(part->frame().origin.x, 0) << "inside its button";
        }
    }
}

}  // namespace
