// The friends screens on a stored friend book, offline: friend groups with their counts and the
// search over all friends, a group's friends, friend-group management's checks, the chooser's
// check mark and select mode, the invitation screen's modes and the New Friends list; each
// drawn where a wrong name, count or status would show. Offline, the facade refuses every
// request: the screens say so at once instead of waiting.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/FriendInvitationListBoard_iPhone.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendAddBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupCell_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupSelectBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendInvitationCell_iPhone.h"
#include "ZULPro/view/contants/friend/FriendListBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendManageBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// These tests write users, groups, relations and invitations straight into the local store, show
// one screen on the navigation stack, then tap rows or call the table and search delegate methods
// directly. What comes back is read three ways: from the screen's own lists, from the cells and
// alerts it shows, and from reference pictures. The helpers below add friends and invitations on
// top of the shared fixture's users and groups. Records go in before the screen is shown, and time
// is moved on by hand after a step that animates or delays, before the top screen or the alert is
// read.
class FriendScreensTest : public ContactsBoardFixture {
protected:
    // A friend is two records: the user, and a relation of friend-group type whose parent is the
    // group and whose user is the friend. The group is not created here, so store it separately
    // with the same id, or the friend hangs under a group the list does not show.
    static void storeFriend(const std::string& groupID, const std::string& userID, const std::string& name)
    {
        storeUser(userID, name);
        XJRelation relation;
        relation.setType(XJRelation::TYPE_FRIENDGROUP());
        relation.setParentID(groupID);
        relation.setUserID(userID);
        XJDataHelper::insertRelation(relation);
    }

    // The default group under its stored name, "Work" with two friends, the default with one.
    static void storeFriendBook()
    {
        // The stored name "default" differs from the title the screens show, "Default friend
        // group". A screen that printed the stored name as it is would fail the title checks of
        // these tests.
        storeGroup("default", "default", XJGroup::TYPE_FRIEND(), "");
        storeGroup("f1", "Work", XJGroup::TYPE_FRIEND(), "");
        storeFriend("default", "u9", "张伟");
        storeFriend("f1", "u2", "Bob Baker");
        storeFriend("f1", "u3", "Carol Chen");
    }

    // Status 0 is a pending invitation, 1 an accepted one and 2 a refused one. Direction 0 means
    // received and 1 sent. An absent desc stands for an invitation without a message. The date
    // decides the place in the New Friends list, where "3" is expected above "2" and "2" above
    // "1". The returned object is the one that was stored, so a caller can hand it to a screen
    // without reading it back.
    static std::shared_ptr<XJFriendInvitation> storeInvitation(const std::string& id, const std::string& userID,
                                                                const std::string& name, std::int64_t status,
                                                                std::optional<std::string> desc, std::int64_t direction = 0,
                                                                const std::string& date = "1")
    {
        auto invitation = std::make_shared<XJFriendInvitation>();
        invitation->setID(id);
        invitation->setUserID(userID);
        invitation->setUserName(name);
        invitation->setSsid("S1");
        invitation->setStatus(status);
        invitation->setDesc(std::move(desc));
        invitation->setDirection(direction);
        invitation->setOperDate(date);
        XJDataHelper::insertFriendInvitation(*invitation);
        return invitation;
    }

    // Keeps the order of the list, so a comparison with the result checks the sorting as well as
    // the members. A user without a name becomes an empty string and shows up as a mismatch
    // instead of an empty optional being read.
    static std::vector<std::string> namesOf(const std::vector<std::shared_ptr<XJUser>>& users)
    {
        std::vector<std::string> names;
        for (const auto& user : users) names.push_back(user->name().value_or(""));
        return names;
    }

    // Hands the text to the search bar's delegate method as if it had just been typed. The bar's
    // own text is not set here, so a check must look at the results and not at the bar.
    void search(ListSearchDisplay& display, const std::string& text)
    {
        display.searchBar_textDidChange(*display.searchBar(), text);
        advance(0);
    }
};

TEST_F(FriendScreensTest, FriendGroupsShowTheirCountsAndTheSearchFindsEveryFriendOnce)
{
    storeFriendBook();
    auto board = oskit::board::Board::board<FriendBoard_iPhone>();
    show(board);
    ASSERT_EQ(board->groupList().size(), 2u);
    // The counts follow from the stored relations: u9 alone gives the default group "1", u2 and u3
    // give Work "2". The default group is expected first.
    const std::vector<std::pair<std::string, std::string>> shown{{"Default friend group", "1"}, {"Work", "2"}};
    for (std::size_t row = 0; row < shown.size(); ++row) {
        auto* cell = rowAt<FriendGroupCell_iPhone>(*board->tableView(), static_cast<long>(row));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->name()->text(), shown[row].first);
        EXPECT_EQ(cell->detailText()->text(), shown[row].second);
    }
    drawScreen("friends_board");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_board"));

    // A group's row slides its friends in; back from there, the list shows the groups and
    // counts stored meanwhile.
    tapRow(*board->tableView(), 1);
    // Lets the slide-in run before top() is read. The cast then proves that the tap opened the
    // members screen and not another one.
    advance(500);
    auto* members = dynamic_cast<FriendListBoard_iPhone*>(top());
    ASSERT_NE(members, nullptr);
    EXPECT_TRUE(lastPushAnimated);
    EXPECT_EQ(members->friendList().size(), 2u);
    // Stored while the group list lies covered by the members screen. The same board object is
    // shown again afterwards, so its third row has to come from reading the store anew, not from
    // building a new screen.
    storeGroup("f2", "Golf", XJGroup::TYPE_FRIEND(), "");
    storeFriend("f2", "u4", "Dan Dale");
    stack->popToBoard_animated(board.get(), false);
    advance(0);
    window->layoutIfNeeded();
    ASSERT_EQ(board->tableView()->numberOfRowsInSection(0), 3);
    // Golf is expected at row 2, below Work, although it comes first in the alphabet. Sorting the
    // groups by name would break this row.
    auto* added = rowAt<FriendGroupCell_iPhone>(*board->tableView(), 2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name()->text(), "Golf");
    EXPECT_EQ(added->detailText()->text(), "1");

    auto& display = *board->searchDisplay();
    // Dan Dale is in the friend book by now too, but none of these texts occurs in his name. "o"
    // finds Bob Baker and Carol Chen and leaves out 张伟, whose pinyin, zhangwei, has no o. An empty
    // text gives no results; it does not list the whole friend book.
    const struct {
        const char* text;
        std::vector<std::string> found;
    } searches[] = {
        {"zw", {"张伟"}},           // pinyin initials
        {"zhangw", {"张伟"}},       // full pinyin
        {"张", {"张伟"}},
        {"BAKER", {"Bob Baker"}},  // any letter case
        {"o", {"Bob Baker", "Carol Chen"}},  // in the name order of all friends
        {"", {}},
        {"x", {}},
    };
    // The same search display serves one text after another, so a search has to replace the
    // results of the one before. The empty text follows a search with two hits and must still end
    // with none.
    for (const auto& c : searches) {
        search(display, c.text);
        EXPECT_EQ(namesOf(board->searchResults()), c.found) << c.text;
    }

    // A found friend opens the one-to-one chat.
    std::shared_ptr<XJConversation> opened;
    // Replaces the real chat screen with an empty board, so the test can look at the conversation
    // the tap produced without building a chat. The lambda refers to the local variable opened, so
    // it must not be called after this test has returned.
    ContactsChatBoard::setMaker([&](std::shared_ptr<XJConversation> conversation, const std::string&) {
        opened = conversation;
        return oskit::board::Board::board();
    });
    // The text leaves Carol Chen as the one result, so row 0 of the result table is hers. The
    // layout pass comes before the tap so that the row exists to be tapped.
    search(display, "carol");
    window->layoutIfNeeded();
    tapRow(*display.resultTable(), 0);
    ASSERT_NE(opened, nullptr);
    // The conversation takes the friend's user id as its own id, and its type is the string "0",
    // not a number.
    EXPECT_EQ(opened->ID(), "u3");
    EXPECT_EQ(opened->type(), "0");
}

TEST_F(FriendScreensTest, AGroupScreenListsItsFriendsFindsOthersAndARefusedRemovalEndsItsTip)
{
    storeFriendBook();
    auto board = oskit::board::Board::board<FriendListBoard_iPhone>();
    // The screen gets both the group's id and its record. The title check then covers the default
    // group's special name, the list check the one friend stored under that id.
    board->setFriendGroupID("default");
    board->setGroup(XJDataHelper::getGroupByID("default"));
    show(board);
    EXPECT_EQ(board->title(), "Default friend group");
    ASSERT_EQ(namesOf(board->friendList()), std::vector<std::string>{"张伟"});
    auto* row = rowAt<FriendCell_iPhone>(*board->tableView(), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name()->text(), "张伟");
    drawScreen("friends_default_group");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_default_group"));

    // Bob belongs to Work while the screen shows the default group. Finding him proves that this
    // search covers the whole friend book and not just the group on screen. The empty search
    // afterwards clears the results before the deletion, which works on the group's own table.
    search(*board->searchDisplay(), "bob");
    EXPECT_EQ(namesOf(board->searchResults()), std::vector<std::string>{"Bob Baker"});
    search(*board->searchDisplay(), "");

    // Calls the table's delete callback directly, without a swipe gesture. The index path is
    // section 0, row 0, the group's single friend. The callback must ask first; the request goes
    // out with the OK.
    board->tableView_commitEditingStyle_forRowAtIndexPath(*board->tableView(),
                                                          oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 0});
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(), "Once deleted this user won't be shown in your friend list");
    answer("OK");
    // Offline the request never leaves: no "Deleting friends..." is left up waiting for it.
    EXPECT_EQ(tipOn(*board), "Operation failed");
    // The friend stays in the list because the removal was refused. Taking the row out before the
    // answer would leave the screen disagreeing with the store.
    EXPECT_EQ(board->friendList().size(), 1u);
}

TEST_F(FriendScreensTest, ManagementKeepsTheDefaultGroupAndChecksNamesBeforeSending)
{
    storeFriendBook();
    auto board = oskit::board::Board::board<FriendManageBoard_iPhone>();
    show(board);
    // The screen opens in editing mode with the back button hidden, so the "Complete" button on
    // the right is the way out it offers.
    EXPECT_TRUE(board->navigationItem()->hidesBackButton());
    EXPECT_EQ(board->navigationItem()->rightBarButtonItem()->title(), "Complete");
    EXPECT_TRUE(board->tableView()->isEditing());
    window->layoutIfNeeded();
    EXPECT_EQ(board->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "Default friend group");
    drawScreen("friends_manage_offline");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_manage_offline"));

    // The default group is neither renamed nor deleted.
    tapRow(*board->tableView(), 0);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(), "Default group cannot be edited");
    answer("OK");
    // Deleting the default group must end in a refusal message, not in the question whether to
    // delete. An "Are you sure" alert here would mean the check for the default group came too
    // late.
    board->tableView_commitEditingStyle_forRowAtIndexPath(*board->tableView(),
                                                          oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 0});
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(), "Default group cannot be deleted");
    answer("OK");

    // A name with an emoji: the tip, then the add dialog again, empty.
    board->showAddGroupAlertView();
    advance(0);
    // The emoji is written as its four UTF-8 bytes behind plain letters. One such character
    // anywhere in the name is enough for a refusal, however ordinary the rest is.
    presentedAlert()->textFields().front()->setText("Team \xF0\x9F\x98\x80");
    press("OK");
    EXPECT_EQ(tipOn(*board), "Your input shouldn't contain Emoji");
    // The tip comes first and the dialog returns after a pause, so time has to pass before the
    // alert is read again. The field must then be empty: the refused text is not offered a second
    // time.
    advance(500);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->alertTitle(), "Add a friend group");
    EXPECT_EQ(presentedAlert()->textFields().front()->text(), "");
    answer("Cancel");

    // An empty new name: the tip, then the rename dialog with the stored name.
    tapRow(*board->tableView(), 1);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->alertTitle(), "Edit friend group");
    EXPECT_EQ(presentedAlert()->textFields().front()->text(), "Work");
    presentedAlert()->textFields().front()->setText("");
    press("OK");
    EXPECT_EQ(tipOn(*board), "Please enter a new group name");
    advance(500);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->textFields().front()->text(), "Work");

    // Spaces pass the check and are sent; offline the facade refuses, and the screen says so.
    presentedAlert()->textFields().front()->setText("   ");
    answer("OK");
    // A tip asking for a name here would mean the spaces had been trimmed before the check. The
    // failure tip shows that the name passed the check and reached the facade.
    EXPECT_EQ(tipOn(*board), "Operation failed");
}

TEST_F(FriendScreensTest, TheChooserChecksTheHoldingGroupAndInSelectModeHandsTheTappedOneOver)
{
    storeFriendBook();
    std::shared_ptr<XJGroup> chosen;
    auto chooser = oskit::board::Board::board<FriendGroupSelectBoard_iPhone>();
    // u2 is stored in Work, and the chooser is told so through the group id. That id decides where
    // the check mark goes, so it has to match the user's real group.
    chooser->setUser(XJDataHelper::getUserByID("u2"));
    chooser->setGroupID(std::string("f1"));
    chooser->setIsSelectMode(true);
    // In select mode the tapped group goes to this block and nothing is sent. The block writes to
    // a local variable by reference, so the chooser must not call it after the test has ended.
    chooser->setSelectActionBlock([&](const std::shared_ptr<XJGroup>& group) { chosen = group; });
    show(chooser);
    EXPECT_EQ(chooser->title(), "Select friend group");
    window->layoutIfNeeded();
    auto& table = *chooser->tableView();
    // Section 0 holds the row for adding a new group and section 1 the groups themselves, so the
    // group at position n sits at {1, n}. Work, at position 1, carries the check mark.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->textLabel()->text(), "Add to new friend group");
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 0})->textLabel()->text(), "Default friend group");
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 0})->accessoryType(), oskit::ui::UITableViewCellAccessoryType::none);
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 1})->accessoryType(), oskit::ui::UITableViewCellAccessoryType::checkmark);
    drawScreen("friends_chooser_select");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_chooser_select"));

    // tapRow takes the row first and the section second, the other way round from an index path.
    // This call taps {1, 0}, the default group.
    tapRow(table, 0, 1);
    advance(500);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->ID(), "default");
    // The chooser has closed itself and the fixture's first screen is on top again. The shared
    // pointer keeps the chooser alive, so its tip can still be read.
    EXPECT_EQ(top(), first.get());
    EXPECT_EQ(tipOn(*chooser), "") << "no server call, no tip";
}

TEST_F(FriendScreensTest, AProfilesFriendGroupRowOpensTheChooserToPlaceTheUser)
{
    storeFriendBook();
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID("u2"));
    show(profile);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Work"), nullptr);
    // Row 0 of section 2 is the friend group row of the profile. The chooser it opens must already
    // know f1, which the profile has to pass on, since the test does not set it.
    tapRow(*profile->tableView(), 0, 2);
    advance(500);
    auto* chooser = dynamic_cast<FriendGroupSelectBoard_iPhone*>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->groupID(), std::optional<std::string>("f1"));
    // Placement mode: offline, the move is refused at once and the check mark stays.
    tapRow(*chooser->tableView(), 0, 1);
    // The group id changes when the server confirms a move, not when the row is tapped. After the
    // refusal it is still f1, so the check mark matches the store.
    EXPECT_EQ(tipOn(*chooser), "Setting failed");
    EXPECT_EQ(chooser->groupID(), std::optional<std::string>("f1"));
}

TEST_F(FriendScreensTest, TheInvitationScreenInItsModes)
{
    storeUser("u7", "Gus Grant");
    LoginModel::sharedInstance()->loginInfo()->setUserName("Ann");

    // Invite mode: the message starts with "This is" and the own name and holds 50 units at most.
    auto invite = oskit::board::Board::board<FriendAddBoard_iPhone>();
    invite->setUser(XJDataHelper::getUserByID("u7"));
    show(invite);
    EXPECT_EQ(invite->title(), "Add Friend");
    // The profile row at the top, each later section after a gap of 15.
    const auto& rows = *invite->tableView();
    EXPECT_EQ(rows.rectForRowAtIndexPath({0, 0}).minY(), 0);
    EXPECT_EQ(rows.rectForRowAtIndexPath({1, 0}).minY(), rows.rectForRowAtIndexPath({0, 0}).maxY() + 15);
    EXPECT_EQ(rows.rectForRowAtIndexPath({2, 0}).minY(), rows.rectForRowAtIndexPath({1, 0}).maxY() + 15);
    // The two parts are joined without a space, so the field opens with 10 units: 7 for "This is"
    // and 3 for "Ann".
    EXPECT_EQ(invite->descField()->text(), "This isAnn");
    ASSERT_TRUE(UITestDriver::tap(*invite->descField()));
    // Typing 60 more would make 70 units, and the field has to stop at 50. The text is plain
    // ASCII, one byte to a unit, so size() can be compared with the limit directly.
    ASSERT_TRUE(UITestDriver::typeText(std::string(60, 'x')));
    EXPECT_EQ(invite->descField()->text().size(), FriendAddBoard_iPhone::MESSAGE_MAX_UNITS);
    // This test stores no friend group, yet the screen names the default one as the place for the
    // new friend.
    EXPECT_NE(UITestDriver::findViewWithText("Default friend group"), nullptr);
    // Gives up the keyboard focus first, so that no editing state such as a caret gets into the
    // picture.
    invite->descField()->resignFirstResponder();
    drawScreen("friends_invite_offline");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_invite_offline"));
    // Offline: refused at once; the screen stays, ready to send again.
    invite->sendInvitation();
    EXPECT_EQ(tipOn(*invite), "Operation failed");
    EXPECT_TRUE(invite->navigationItem()->rightBarButtonItem()->isEnabled());
    // A done notification about another request is not this screen's answer.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_FRIEND_INVITEUSER_DONE());
    // A sent invitation closes its screen a while after success; the signed-in test allows 1100
    // for it. Waiting 1500 shows that the foreign notification did not start that closing.
    advance(1500);
    EXPECT_EQ(top(), invite.get());
    stack->popToBoard_animated(first.get(), false);

    // A null outcome marks the pending case, which has a third section and the Agree button. The
    // answered ones have two sections and a line with the outcome. Its text is compared character
    // by character with what the screen shows.
    const struct {
        std::int64_t status;
        std::optional<std::string> desc;
        long sections;
        const char* outcome;
    } details[] = {
        {0, std::nullopt, 3, nullptr},
        {1, "Hello", 2, "The request has been accppted"},
        {2, "Hello", 2, "The request has been rejected"},
    };
    for (const auto& c : details) {
        // The model's user is left unset. The screen still has to come up with u7, which it can
        // find through the user id in the invitation.
        auto invitation = std::make_shared<InvitationModel>();
        invitation->friendInvitation = storeInvitation("i" + std::to_string(c.status), "u7", "Gus Grant", c.status, c.desc);
        auto detail = oskit::board::Board::board<FriendAddBoard_iPhone>();
        detail->setInvitation(invitation);
        detail->setIsDetailMode(true);
        show(detail);
        auto& table = *detail->tableView();
        EXPECT_EQ(table.numberOfSections(), c.sections) << c.status;
        EXPECT_EQ(detail->user()->ID(), "u7");
        if (c.outcome) {
            EXPECT_NE(UITestDriver::findViewWithText(c.outcome), nullptr) << c.status;
            EXPECT_EQ(UITestDriver::findViewWithText("Agree"), nullptr);
        } else {
            EXPECT_NE(UITestDriver::findViewWithText("Verification message:None"), nullptr);
            EXPECT_EQ(detail->tableView_heightForRowAtIndexPath(table, {1, 0}), 44);
            drawScreen("friends_invitation_pending");
            EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_invitation_pending"));
        }
        // Takes the screen away before the next case, so that findViewWithText cannot hit a text
        // left from the one before.
        stack->popToBoard_animated(first.get(), false);
        advance(0);
    }

    // A long message makes its row grow.
    auto invitation = std::make_shared<InvitationModel>();
    invitation->friendInvitation = storeInvitation("i9", "u7", "Gus Grant", 0, std::string(300, 'w'));
    auto detail = oskit::board::Board::board<FriendAddBoard_iPhone>();
    detail->setInvitation(invitation);
    detail->setIsDetailMode(true);
    show(detail);
    // 300 letters without a space can only wrap inside the word. The row must come out at more
    // than 88, twice the 44 of the row without a message.
    EXPECT_GT(detail->tableView_heightForRowAtIndexPath(*detail->tableView(), {1, 0}), 88);
}

TEST_F(FriendScreensTest, TheInvitationScreensCloseTakesNoScreenOpenedOverIt)
{
    // The first pass closes the invitation screen while it is on top, and the fixture's first
    // screen must come back. In the second pass another screen lies over it. A close that simply
    // popped the topmost screen would remove that one instead.
    for (const bool screenOver : {false, true}) {
        auto invite = oskit::board::Board::board<FriendAddBoard_iPhone>();
        invite->setUser(storeUser("u2", "Bob Baker"));
        show(invite);
        auto over = oskit::board::Board::board();
        if (screenOver) show(over);
        invite->goBack();
        advance(500);
        EXPECT_EQ(top(), screenOver ? over.get() : first.get()) << screenOver;
        stack->popToBoard_animated(first.get(), false);
        advance(0);
    }
}

TEST_F(FriendScreensTest, NewFriendsListsReceivedInvitationsWithTheirStatusAndDeletesOnlyLocally)
{
    storeUser("u7", "Gus Grant");
    storeInvitation("i1", "u7", "Gus Grant", 0, std::string("Hi, I am Gus"), 0, "3");
    storeInvitation("i2", "u8", "Hal Hunt", 1, std::string("Hello"), 0, "2");  // no stored user record
    storeInvitation("i3", "u5", "Ivy Ives", 2, std::nullopt, 0, "1");
    // The sent invitation has the latest date. If it were not filtered out, it would take row 0
    // and shift the other rows down by one.
    storeInvitation("i4", "u6", "Sent By Me", 0, std::nullopt, 1, "4");
    auto board = oskit::board::Board::board<FriendInvitationListBoard_iPhone>();
    show(board);
    EXPECT_EQ(board->title(), "New Friends");
    ASSERT_EQ(board->list().size(), 3u) << "sent invitations stay out";
    const std::vector<std::pair<std::string, std::string>> rows{{"Gus Grant", "Agree"}, {"Hal Hunt", "Added"}, {"Ivy Ives", "Refused"}};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        auto* row = rowAt<FriendInvitationCell_iPhone>(*board->tableView(), static_cast<long>(n));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->name()->text(), rows[n].first);
        EXPECT_EQ(row->status()->currentTitle(), rows[n].second);
    }
    EXPECT_EQ(board->list()[0]->user->name(), "Gus Grant");
    // There is no user record for u8, so the entry has no user. The row still reads "Hal Hunt", a
    // name that has to come from the invitation itself. Code that uses the entry's user must allow
    // for null.
    EXPECT_EQ(board->list()[1]->user, nullptr);
    for (const auto& invitation : XJDataHelper::getFriendInvitations()) EXPECT_TRUE(invitation->isRead()) << *invitation->ID();

    // The pending row's button is drawn in the agree colour, the answered ones on white.
    const auto screen = drawScreen("friends_new_friends_offline");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_new_friends_offline"));
    ASSERT_NE(screen, nullptr);
    // The point lies 4 in from the left and 4 down from the top of the button, clear of the title
    // in its middle, where a letter could be hit. A button starting at (300, 20) would be sampled
    // at (304, 24), in the coordinates of the whole window.
    auto centreOf = [&](long n) {
        auto* row = rowAt<FriendInvitationCell_iPhone>(*board->tableView(), n);
        const auto frame = row->status()->convertRect_toView(row->status()->bounds(), nullptr);
        return oskit::ui::CGPoint{frame.minX() + 4, frame.minY() + 4};
    };
    EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, centreOf(0)),
                                          oskit::ui::UIColor::colorWithRGBHex(0x2989FF)));
    EXPECT_TRUE(screen_pixels::sameColour(screen_pixels::colourAt(*screen, centreOf(1)), oskit::ui::UIColor::whiteColor()));

    // An answered invitation's button does nothing; a pending one, offline, fails at once.
    ASSERT_TRUE(UITestDriver::tap(*rowAt<FriendInvitationCell_iPhone>(*board->tableView(), 1)->status()));
    EXPECT_EQ(tipOn(*board), "");
    ASSERT_TRUE(UITestDriver::tap(*rowAt<FriendInvitationCell_iPhone>(*board->tableView(), 0)->status()));
    EXPECT_EQ(tipOn(*board), "Operation failed");

    // Deleting asks first, and removes the row from this device only.
    board->tableView_commitEditingStyle_forRowAtIndexPath(*board->tableView(),
                                                          oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 1});
    answer("Cancel");
    EXPECT_EQ(board->list().size(), 3u);
    board->tableView_commitEditingStyle_forRowAtIndexPath(*board->tableView(),
                                                          oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 1});
    EXPECT_EQ(presentedAlert()->message(), "Are you sure to delete it");
    answer("OK");
    ASSERT_EQ(board->list().size(), 2u);
    // Four invitations were stored and one was deleted, yet two are returned: the sent one is left
    // out of getFriendInvitations as well as out of the list.
    EXPECT_EQ(XJDataHelper::getFriendInvitations().size(), 2u);

    // A row opens the read-only detail of an answered invitation.
    tapRow(*board->tableView(), 1);
    advance(500);
    auto* detail = dynamic_cast<FriendAddBoard_iPhone*>(top());
    ASSERT_NE(detail, nullptr);
    // With Hal's row gone, Ivy's refused invitation has moved up from row 2 to row 1, so the tap
    // on row 1 must show the rejected outcome.
    EXPECT_NE(UITestDriver::findViewWithText("The request has been rejected"), nullptr);
}

}  // namespace
