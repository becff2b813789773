// The global search: the marking and cutting of long texts, the sections it builds from the
// store, the empty-result text, and where each result leads.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/SearchResultCell.h"
#include "ZULPro/view/contants/SearchViewController.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJ_Label.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIGraphics.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

std::string repeated(char letter, std::size_t count) { return std::string(count, letter); }

// The pure text functions are checked without a board. getRange_inText gives the place of the
// match; isBeyond_range takes that place and length and gives back both the text to show and the
// end at which the label may still shorten it, so the two results have to be read together.
TEST(XJLabelTest, TheOccurrenceIsFoundIgnoringCaseOrSpacesAndLongTextsAreCutAroundIt)
{
    EXPECT_EQ(XJ_Label::getRange_inText("bob", "Hi BOB there"), (oskit::ui::NSRange{3, 3}));
    // Spaces in the typed text don't count: "zhang san" matches the 8 letters "zhangsan" that
    // start at index 1. The length is that of the match in the text, not the 9 characters typed.
    EXPECT_EQ(XJ_Label::getRange_inText("zhang san", "xzhangsany"), (oskit::ui::NSRange{1, 8}));
    // A miss is {0, 0}. Location 0 alone doesn't tell it from a match at the very start, so
    // callers must look at the length.
    EXPECT_EQ(XJ_Label::getRange_inText("qq", "abc"), (oskit::ui::NSRange{0, 0}));
    EXPECT_EQ(XJ_Label::getRange_inText("b", "😀b"), (oskit::ui::NSRange{2, 1}));  // counted in UTF-16 units

    using Mode = oskit::ui::NSLineBreakMode;
    // The match sits at 30 in 60 units. The shown text starts at 24, which leaves 6 units of
    // context before "find" and keeps the whole tail after it.
    const std::string sixty = repeated('a', 30) + "find" + repeated('b', 26);
    auto shown = XJ_Label::isBeyond_range(sixty, 30, 4);
    EXPECT_EQ(shown.text, "..." + sixty.substr(24));
    // From the match to the end there are only 4 + 4 = 8 units, so the text stays uncut and the
    // label shortens its head, which keeps the match at the end visible.
    const std::string twenty = repeated('a', 12) + "find" + repeated('b', 4);
    shown = XJ_Label::isBeyond_range(twenty, 12, 4);
    EXPECT_EQ(shown.text, twenty);
    EXPECT_EQ(shown.lineBreakMode, Mode::byTruncatingHead);
    // Exactly 15 units from the match to the end still show whole, cut at the head.
    const std::string thirty = repeated('a', 15) + "find" + repeated('b', 11);
    shown = XJ_Label::isBeyond_range(thirty, 15, 4);
    EXPECT_EQ(shown.text, thirty);
    EXPECT_EQ(shown.lineBreakMode, Mode::byTruncatingHead);
    // A match of 20 units leaves no room for context: neither the 10 letters before it nor the 70
    // after it are kept, only the dots and the match itself.
    const std::string hundred = repeated('a', 10) + repeated('m', 20) + repeated('b', 70);
    EXPECT_EQ(XJ_Label::isBeyond_range(hundred, 10, 20).text, "..." + repeated('m', 20));
    // With the match at index 0, shortening the head would hide it, so the tail gives way instead.
    shown = XJ_Label::isBeyond_range("find the rest!", 0, 4);
    EXPECT_EQ(shown.lineBreakMode, Mode::byTruncatingTail);
    // Line breaks become spaces, and "\r\n" counts as one break: "x\r\ny\nz" turns into "x y z",
    // with no double space. The one-letter match at 20 keeps 7 units of context, one more than the
    // four-letter match above.
    EXPECT_EQ(XJ_Label::isBeyond_range(repeated('a', 20) + "x\r\ny\nz" + repeated('c', 20), 20, 1).text,
              "..." + repeated('a', 7) + "x y z" + repeated('c', 20));
    // A cut through a character beyond 16 bits leaves the whole character out.
    const std::string emoji = repeated('a', 12) + "😀" + repeated('a', 5) + "key" + repeated('b', 30);
    // The letters fill units 0 to 11, the emoji 12 and 13, the next five letters 14 to 18, and
    // "key" starts at 19. Six units of context would begin at 13, between the emoji's two halves,
    // so the text starts at 14 with five letters.
    EXPECT_EQ(XJ_Label::isBeyond_range(emoji, 19, 3).text, "..." + repeated('a', 5) + "key" + repeated('b', 30));
}

// Shows a search board over a small store and records what it tries to open. The two makers
// installed in SetUp hand back plain boards and keep their arguments in the fields below, so a
// test can tap a row and then read which conversation, date or history the search asked for.
class GlobalSearchTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        // The base runs first because the store helpers and show(), used right after it, are
        // inherited from it.
        ContactsBoardFixture::SetUp();
        // The names are picked for the query "kim": two users and one group match by name, while
        // "Cat" and "Chess" don't and so can turn up only through their messages. u1 is the
        // signed-in user.
        storeUser("u1", "Me Kim");
        storeUser("b1", "Bob Kim");
        storeUser("c1", "Cat");
        storeGroup("g1", "Kim fans", XJGroup::TYPE_PROGROUP(), "u1");
        storeGroup("g2", "Chess", XJGroup::TYPE_PROGROUP(), "c1");
        // Called in place of building a real chat. The date is the point at which the chat is to
        // open, kept so that a test can compare it with the date of the matched message.
        ContactsChatBoard::setMaker([this](std::shared_ptr<XJConversation> conversation, const std::string& date) {
            opened = conversation;
            openedAt = date;
            return oskit::board::Board::board();
        });
        ContactsChatBoard::setHistoryMaker(
            [this](const std::string& text, std::int32_t count, ContactsChatBoard::Results results) {
                // The count and the list arrive separately and are kept separately, so a test can
                // check that they agree.
                historyCount = count;
                history = std::move(results);
                return oskit::board::Board::board();
            });
        // Created and shown last, when the store is filled and both makers are in place.
        search = oskit::board::Board::board<SearchViewController>();
        show(search);
    }

    static void storeMessage(const std::string& id, const std::string& partner, const std::string& subject, int minute)
    {
        XJNormalMsg msg;
        msg.setId(id);
        msg.setFromID(partner);
        msg.setReceivers("u1");
        // Dates are microseconds written as text, and each minute adds 60,000,000: minute 1 gives
        // 1704067265000000. The LL suffix makes the product 64 bits wide; as a plain int it would
        // overflow from minute 36 on. A larger minute means a newer message, which the order of a
        // chat's history depends on.
        msg.setDate(std::to_string(1'704'067'205'000'000 + minute * 60'000'000LL));
        msg.setSubject(subject);
        msg.setType(XJMessage::MSGTYPE_MSG());
        XJDataHelper::insertNormalMsg(msg);
    }

    // Sender and date are the same for each group message, so tests can rely on how many there are
    // but not on their order in time.
    static void storeGroupMessage(const std::string& id, const std::string& groupID, const std::string& subject)
    {
        XJGroupMsg msg;
        msg.setId(id);
        msg.setGroupID(groupID);
        msg.setFromID("c1");
        msg.setDate("1704067205000000");
        msg.setSubject(subject);
        XJDataHelper::insertGMsg(msg);
    }

    void type(const std::string& text)
    {
        // The text is set and the delegate method is called by hand, so the search handler runs
        // with the same text that the bar shows. advance(0) then lets work that is already due run
        // without time passing, and the layout pass puts rows and frames in place before a test
        // reads them.
        search->searchBar()->setText(text);
        search->searchBar_textDidChange(*search->searchBar(), text);
        advance(0);
        window->layoutIfNeeded();
    }

    std::shared_ptr<SearchViewController> search;
    std::shared_ptr<XJConversation> opened;
    std::string openedAt;
    // Starts at -1, so a history maker that was never called can't be mistaken for one that was
    // given no results.
    std::int32_t historyCount = -1;
    ContactsChatBoard::Results history;
};

TEST_F(GlobalSearchTest, SectionsComeInOrderWithAtMostTenUsersAndOnlyWhenTheyHaveResults)
{
    // Together with "Me Kim" and "Bob Kim" this makes 17 matching users, well over the limit of
    // ten.
    for (int i = 0; i < 15; ++i) storeUser("k" + std::to_string(i), "Kimball " + std::to_string(i));
    storeMessage("m1", "c1", "meet Kim at noon", 1);
    storeGroupMessage("gm1", "g2", "Kim plays chess");
    storeGroupMessage("gm2", "g2", "kim again");
    type("kim");
    EXPECT_EQ(search->groupTypeArray(), (std::vector<std::string>{"Contacts", "Groups", "Chat history"}));
    EXPECT_EQ(search->resultDictionary().at("Contacts").size(), 10u);
    // This local name hides the fixture's history field: here it is the section's rows, there it
    // is the list handed to the history maker.
    const auto& history = search->resultDictionary().at("Chat history");
    // Three messages match but give two rows, since there is one row per conversation. A single
    // match shows the message itself; the two in "Chess" are folded into a count.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->searchType, SearchResultDataModel::TYPE_USER_CHAT);  // one-to-one chats first
    EXPECT_EQ(history[0]->otherInformation, "meet Kim at noon");
    EXPECT_EQ(history[1]->name, "Chess");
    EXPECT_EQ(history[1]->count, 2);
    EXPECT_EQ(history[1]->otherInformation, "2 related messages");
    const auto screen = drawScreen("global_search");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("global_search"));

    // The typed text is marked in the name line.
    auto cell = std::dynamic_pointer_cast<SearchResultCell>(search->tableView_cellForRowAtIndexPath(*search->tableView(), {1, 0}));
    ASSERT_NE(cell, nullptr);
    const auto& marked = cell->nameLabel()->attributedText();
    ASSERT_TRUE(marked.has_value());
    EXPECT_EQ(marked->string(), "Kim fans");
    bool highlighted = false;
    // The attributed text is split into runs, so they are searched for one that covers exactly
    // "Kim", units 0 to 2, in the highlight colour. A run without a colour is passed over before
    // its colour is read.
    for (const auto& run : marked->runs()) {
        highlighted |= run.range == oskit::ui::NSRange{0, 3} && run.attributes.foregroundColor &&
                       run.attributes.foregroundColor->rgbHex() == 0x0099FFu;
    }
    EXPECT_TRUE(highlighted);

    type("chess");  // only the group's name and its messages
    EXPECT_EQ(search->groupTypeArray(), (std::vector<std::string>{"Groups", "Chat history"}));
    // A grey band parts the sections.
    auto& table = *search->tableView();
    // "Chess" is the only row in the Groups section, so the footer starts at that row's lower edge
    // and half its height is the middle of the band.
    const double bandY = table.rectForRowAtIndexPath({0, 0}).maxY() + SearchViewController::FOOTER_HEIGHT / 2;
    // The picture covers the whole screen while the point is in the scrolled table, so it has to
    // be converted to window coordinates before the colour is read.
    const auto band = table.convertPoint_toView({100, bandY}, nullptr);
    EXPECT_EQ(screen_pixels::colourAt(*drawScreen("global_search_chess"), band).rgbHex(), 0xF0F0F6u);
}

// The characters a label shows in the highlight colour.
std::string highlightedIn(const XJ_Label& label)
{
    // A label without attributed text has nothing marked and gives "". Otherwise the coloured runs
    // are joined in order, so a match split over several runs still comes out whole.
    const auto& marked = label.attributedText();
    if (!marked) return "";
    std::string found;
    for (const auto& run : marked->runs()) {
        if (run.attributes.foregroundColor && run.attributes.foregroundColor->rgbHex() == 0x0099FFu) {
            // Run ranges count UTF-16 units while std::string counts bytes, so a plain substr
            // would go wrong after the first character that isn't ASCII.
            found += oskit::Utf16Text::substring(marked->string(), run.range.location, run.range.length);
        }
    }
    return found;
}

TEST_F(GlobalSearchTest, AMessageRowKeepsItsNameClearOfItsTimeAndMarksTheMatchInTheCutText)
{
    // The same layout as the 60-unit text in the label test, 30 + 4 + 26, and so long enough to be
    // cut. The capitals tell the text's own letters from the typed "find".
    const std::string subject = repeated('a', 30) + "FIND" + repeated('b', 26);
    const struct {
        std::string dateDesc;
        std::string otherInformation;
    } cases[] = {
        {"Yesterday", subject},  // one line: the subject in the name line
        {"", subject},
        {"12:30", "one lunch with Find"},
    };
    for (const auto& c : cases) {
        SearchResultCell cell("history");
        // The search string is set before the model, and labels and frames are read straight after
        // setDataModel with no layout pass, so setDataModel itself has to fill, mark and place
        // them.
        cell.setSearchString("find");
        auto model = std::make_shared<SearchResultDataModel>();
        model->searchType = SearchResultDataModel::TYPE_USER_CHAT;
        model->otherInformation = c.otherInformation;
        model->dateDesc = c.dateDesc;
        cell.setDataModel(model);
        const auto name = cell.nameLabel()->frame();
        // Without a date the time label must be hidden. The overlap check is made only when it
        // shows, and the two frames may touch.
        if (c.dateDesc.empty()) {
            EXPECT_TRUE(cell.timeLabel()->isHidden());
        } else {
            EXPECT_FALSE(cell.timeLabel()->isHidden());
            EXPECT_EQ(cell.timeLabel()->text(), c.dateDesc);
            EXPECT_LE(name.maxX(), cell.timeLabel()->frame().minX()) << "the name runs under the time";
        }
        // Marked where the shown text holds the match, cut or not, in the text's own letters.
        EXPECT_EQ(highlightedIn(*cell.nameLabel()), c.otherInformation == subject ? "FIND" : "Find") << c.otherInformation;
    }
}

TEST_F(GlobalSearchTest, ATwoLineRowShowsItsNameAboveWhatMatched)
{
    // Which text goes on top depends on the type. A group keeps its name above and what matched
    // below, after a prefix meaning "contains". A user is turned round: otherInformation "Bobby"
    // goes on top and the name "Bob Kim" below, after a prefix meaning "nickname". A group chat
    // has no prefix and shows its count text as given.
    const struct {
        std::uint64_t type;
        std::string name, otherInformation, nameLine, prefix, secondLine;
    } cases[] = {
        {SearchResultDataModel::TYPE_GROUP, "Kim fans", "Bob Kim", "Kim fans", "包含:", "Bob Kim"},
        {SearchResultDataModel::TYPE_USER, "Bob Kim", "Bobby", "Bobby", "昵称:", "Bob Kim"},
        {SearchResultDataModel::TYPE_GROUP_CHAT, "Chess", "2 related messages", "Chess", "", "2 related messages"},
    };
    for (const auto& c : cases) {
        SearchResultCell cell("row");
        cell.setSearchString("kim");
        auto model = std::make_shared<SearchResultDataModel>();
        model->searchType = c.type;
        model->name = c.name;
        model->otherInformation = c.otherInformation;
        model->count = 2;
        cell.setDataModel(model);
        EXPECT_EQ(cell.nameLabel()->text(), c.nameLine) << c.name;
        EXPECT_EQ(cell.otherLabel()->text(), c.prefix) << c.name;
        EXPECT_EQ(cell.additionalLabel()->text(), c.secondLine) << c.name;
        EXPECT_FALSE(cell.additionalLabel()->isHidden()) << c.name;
        EXPECT_LT(cell.nameLabel()->frame().maxY(), cell.additionalLabel()->frame().minY()) << c.name;
    }
}

TEST_F(GlobalSearchTest, ARowsAvatarIsDrawnRoundWhateverPictureItHolds)
{
    SearchResultCell cell("contact");
    // The cell stands outside a table, so it gets its size here.
    cell.setFrame({{0, 0}, {375, SearchResultCell::HEIGHT}});
    auto model = std::make_shared<SearchResultDataModel>();
    model->name = "Kimball";
    cell.setDataModel(model);
    // A square photo, opaque to its corners.
    const oskit::ui::CGSize photo = cell.headerView()->frame().size;
    // The picture has the avatar's own size, is opaque and is filled with red to its edges, so any
    // corner that isn't rounded off shows up red in the comparison.
    oskit::ui::UIGraphicsBeginImageContextWithOptions(photo, true, 1);
    oskit::ui::UIGraphicsGetCurrentContext()->setFillColor(oskit::ui::UIColor::redColor());
    oskit::ui::UIGraphicsGetCurrentContext()->fillRect({{0, 0}, photo});
    // Set after the model, so it replaces whatever picture the model gave. The round shape must
    // therefore come from the view and not from the picture. The image has to be taken before the
    // context is ended below.
    cell.headerView()->setImage(oskit::ui::UIGraphicsGetImageFromCurrentImageContext());
    oskit::ui::UIGraphicsEndImageContext();
    cell.layoutIfNeeded();
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(cell, "search_row_photo"));
}

TEST_F(GlobalSearchTest, OverTheConversationListTheSearchBarAndItsCancelButtonShowWhole)
{
    // As the Message tab lays it: the search as the root of a stack of its own over the list.
    auto tab = oskit::board::BoardStack::stackWithFirstBoard(oskit::board::Board::board());
    window->setRootViewController(tab);
    // A second search board, separate from the fixture's, so type() can't be used here: it drives
    // the fixture's board. Its steps are repeated by hand below.
    auto overlay = oskit::board::Board::board<SearchViewController>();
    auto searchStack = oskit::board::BoardStack::stackWithFirstBoard(overlay);
    tab->addChildViewController(searchStack);
    searchStack->view()->setFrame(tab->view()->bounds());
    tab->view()->addSubview(searchStack->view());
    advance(0);
    overlay->searchBar()->setText("Chess");
    overlay->searchBar_textDidChange(*overlay->searchBar(), "Chess");
    advance(0);
    window->layoutIfNeeded();
    drawScreen("global_search_over_the_list");  // "Cancel" is not cut
    // The button and the bar are both converted to window coordinates, so that their edges can be
    // compared with each other and with the window.
    const auto cancel = overlay->cancelButton()->convertRect_toView(overlay->cancelButton()->bounds(), nullptr);
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("global_search_over_the_list"));
    EXPECT_LE(cancel.maxX(), window->bounds().maxX());
    const auto bar = overlay->searchBar()->convertRect_toView(overlay->searchBar()->bounds(), nullptr);
    // The bar may reach at most 3 points into the button's frame.
    EXPECT_LE(bar.maxX(), cancel.minX() + 3);
}

TEST_F(GlobalSearchTest, NothingFoundTellsSoUnlessOnlySpacesWereTypedAndClearingEmptiesAtOnce)
{
    type("zzz");
    EXPECT_TRUE(search->groupTypeArray().empty());
    ASSERT_NE(search->emptyLabel(), nullptr);
    EXPECT_FALSE(search->emptyLabel()->isHidden());
    EXPECT_EQ(search->emptyLabel()->attributedText()->string(), "没有搜索到\u201Dzzz\u201C相关的内容");
    drawScreen("global_search_nothing");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("global_search_nothing"));
    // Spaces alone don't count as a search, so the message about finding nothing must go away as
    // well.
    type("   ");
    EXPECT_TRUE(search->emptyLabel()->isHidden());
    // Brings the message back first; otherwise the label would still be hidden from the spaces and
    // clearing would prove nothing. type() lets no time pass, so the clearing can't depend on a
    // delay.
    type("zzz");
    type("");
    EXPECT_TRUE(search->emptyLabel()->isHidden());
    EXPECT_EQ(search->tableView()->numberOfSections(), 0);
}

TEST_F(GlobalSearchTest, ResultsOpenTheProfileTheGroupChatTheMessageOrTheChatsHistory)
{
    // One match with c1 and two with b1, because the number of matches decides where the row
    // leads: a single one opens the chat at that message, several open the list of matches.
    storeMessage("m1", "c1", "one lunch", 1);
    storeMessage("m2", "b1", "two lunch", 2);
    storeMessage("m3", "b1", "more lunch", 3);
    type("lunch");
    const auto& chats = search->resultDictionary().at("Chat history");
    ASSERT_EQ(chats.size(), 2u);
    // The order of the two chats isn't assumed: the row is looked up by its target, and with two
    // rows the other one is 1 - catRow.
    const long catRow = chats[0]->targetId == "c1" ? 0 : 1;
    // tapRow takes the row first and then the section, the reverse of the {section, row} index
    // paths used above.
    tapRow(*search->tableView(), catRow, 0);
    advance(500);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->ID(), "c1");
    EXPECT_EQ(opened->type(), "0");
    // The chat opens at the date of m1, stored at minute 1, and not merely at its newest message.
    EXPECT_EQ(openedAt, std::to_string(1'704'067'205'000'000 + 60'000'000LL));
    // Back to the search without animation, so that its table is on top again for the next tap.
    stack->popToBoard_animated(search.get(), false);
    advance(0);

    tapRow(*search->tableView(), 1 - catRow, 0);
    advance(500);
    EXPECT_EQ(historyCount, 2);
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->otherInformation, "more lunch");  // newest first
    stack->popToBoard_animated(search.get(), false);
    advance(0);

    type("Kim");
    tapRow(*search->tableView(), 0, 1);  // the group
    advance(500);
    // The field still held "c1" from the first tap, so "g1" shows that the maker was called again.
    // The type is "11" for this group and "0" for the one-to-one chat above.
    EXPECT_EQ(opened->ID(), "g1");
    EXPECT_EQ(opened->type(), "11");
    stack->popToBoard_animated(search.get(), false);
    advance(0);
    const auto& users = search->resultDictionary().at("Contacts");
    const long meRow = users[0]->targetId == "u1" ? 0 : 1;
    // One's own row opens no profile but an alert, which has to be answered before the next row is
    // tapped.
    tapRow(*search->tableView(), meRow, 0);
    EXPECT_NE(UITestDriver::findViewWithText("You can't chat with yourself"), nullptr);
    answer("OK");
    tapRow(*search->tableView(), 1 - meRow, 0);
    advance(500);
    // The cast gives null if any other board is on top, so it also checks that a contact leads to
    // the profile and not to a chat.
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->ID(), "b1");
}

}  // namespace
