// The friends screens signed in to the loopback company over real sockets, in a company whose
// friends are made by verified invitation: alice adds a friend group, invites dave into it from
// his profile and dave accepts on his own connection; erin invites alice, whose New Friends list
// shows it as it arrives, and alice agrees into the same group. Each side then has the other in
// its friends list, in the friend group it chose.
#include <gtest/gtest.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/FriendInvitationListBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendAddBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupCell_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupSelectBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendInvitationCell_iPhone.h"
#include "ZULPro/view/contants/friend/FriendListBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendManageBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITipsView.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;
using testkit::CompanyPeer;
using testkit::MessagingFrame;

// Alice is the app itself, with its real screens and local store, while dave and erin are bare
// connections that send and receive protocol frames. A test acts on a screen or through a peer,
// waits with runUntil until the server's answer has reached the store or the screen, and then
// checks both, and in places the other side's friend book on the server. SetUp logs alice in and
// waits for her contacts, so the tests can count on bob, 10002, being in the friend group f300.
// This flag goes into the company's settings and must come back in alice's login rights.
constexpr std::int64_t kFriendsByInvitation = 0x400;

CompanyDirectory companyWithNewcomers()
{
    auto company = CompanyDirectory::builtIn();
    company.featureFlags = kFriendsByInvitation;
    // The newcomers are copies of the first built-in user with a new id, account and name, so
    // whatever else a user needs comes along unchanged. The copy is made before push_back, which
    // may move the vector's elements.
    auto dave = company.users.front();
    dave.id = "10004";
    dave.account = "dave";
    dave.name = "Dave Dunn";
    auto erin = dave;
    erin.id = "10005";
    erin.account = "erin";
    erin.name = "Erin Evans";
    company.users.push_back(dave);
    company.users.push_back(erin);
    return company;
}

class FriendsEndToEndTest : public LoopbackCompanyFixture {
protected:
    FriendsEndToEndTest() : LoopbackCompanyFixture(companyWithNewcomers()) {}

    void SetUp() override
    {
        LoopbackCompanyFixture::SetUp();
        // The newcomers stored from the organisation's users (an unknown id comes back as a user
        // without id) and bob in a friend group from the friend list.
        ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001", [] {
            return XJDataHelper::getUserByID("10005")->ID().has_value() && XJDataHelper::getFriendGroups().size() == 2 &&
                   XJDataHelper::getFriendGroupByUserID("10002") != nullptr;
        }));
        // The rights the server announced, not ones of the test's making.
        ASSERT_EQ(LoginModel::sharedInstance()->loginInfo()->CFlag(), kFriendsByInvitation);
    }

    // The peer stays connected as long as the returned pointer lives, so keep it for the whole
    // test if notifications are expected. A failed sign-in is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<CompanyPeer> signedIn(const std::string& account)
    {
        auto peer = std::make_unique<CompanyPeer>(company.host(), company.port());
        EXPECT_EQ(peer->signIn(account, "demo", company.directory().domain, "1").cmdStatus, 0) << account;
        return peer;
    }

    // Asks the server for the peer's friend list and returns its raw content, so this checks the
    // server's view and not alice's store. No answer gives an empty string, in which the search
    // for a friend's entry then fails.
    static std::string friendBookOf(CompanyPeer& peer)
    {
        const auto list = peer.ask(CompanyPeer::frame(XJCmdCode::CMD_GUL(), {"1"}, {{"SyncID", "0"}}));
        return list ? list->content : std::string();
    }

    // Taps the board's right bar button, which must carry that title.
    void tapRight(oskit::board::Board& board, const std::string& title)
    {
        const auto item = board.navigationItem()->rightBarButtonItem();
        // A failed ASSERT leaves this helper but not the test that called it, so the title is
        // streamed into the message to show which button was missing.
        ASSERT_NE(item, nullptr) << title;
        ASSERT_EQ(item->title(), title);
        item->performAction();
        advance(0);
    }

    // The test types "Partners" into the dialog, but the new group is found under "partners" in
    // small letters. The result is empty while the group is not in the local store.
    std::string partnersID() const
    {
        for (const auto& group : XJDataHelper::getFriendGroups()) {
            if (group->name() == "partners") return group->ID().value_or("");
        }
        return {};
    }

    // Looks in alice's local store, which is filled when the server's news arrives. After a
    // request, call it inside runUntil and not once.
    bool holds(const std::string& groupID, const std::string& userID) const
    {
        for (const auto& user : XJDataHelper::getFriendListByGroupID(groupID)) {
            if (user->ID() == userID) return true;
        }
        return false;
    }

    // Chooses the friend group of that title in the chooser the invitation screen opened.
    void chooseGroup(FriendAddBoard_iPhone& invitation, const std::string& title)
    {
        tapRow(*invitation.tableView(), 0, 2);
        advance(500);
        auto* chooser = dynamic_cast<FriendGroupSelectBoard_iPhone*>(top());
        ASSERT_NE(chooser, nullptr);
        // Refers to the chooser's own list. The chooser closes after the tap, so the list is not
        // touched again and the helper returns right away.
        const auto& groups = chooser->groupList();
        for (std::size_t row = 0; row < groups.size(); ++row) {
            // Compares the group's name(), not the text in its cell. The position in the list is
            // also the row in section 1, so the tap does not depend on how the groups are ordered.
            if (groups[row]->name() == title) {
                tapRow(*chooser->tableView(), static_cast<long>(row), 1);
                advance(500);
                // The invitation screen must be back on top once the choice is made. Otherwise the
                // caller's next taps would go to the wrong screen.
                ASSERT_EQ(top(), &invitation);
                return;
            }
        }
        FAIL() << "no group " << title;
    }

};

TEST_F(FriendsEndToEndTest, AnInvitationAcceptedOnEitherSideMakesFriendsInTheChosenGroups)
{
    // Both peers are connected before alice does anything, so the notifications meant for them
    // have a connection to arrive on.
    auto dave = signedIn("dave");
    auto erin = signedIn("erin");

    // The Contacts tab's "My Friends" opens the friend groups; "Manage" adds one.
    auto tab = oskit::board::Board::board<ContantsBoard_iPhone>();
    show(tab);
    tapRow(*tab->tableView(), 0, 2);
    advance(500);
    // The stack owns this screen, and the plain pointer stays good because the screen remains on
    // the stack to the end of the test, where the test pops back to it.
    auto* friends = dynamic_cast<FriendBoard_iPhone*>(top());
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->groupList().size(), 2u);
    tapRight(*friends, "Manage");
    advance(500);
    auto* manage = dynamic_cast<FriendManageBoard_iPhone*>(top());
    ASSERT_NE(manage, nullptr);
    manage->showAddGroupAlertView();
    advance(500);
    ASSERT_NE(presentedAlert(), nullptr);
    presentedAlert()->textFields().front()->setText("Partners");
    press("OK");
    // The tip stands while the server is asked. The list then grows from the two groups present at
    // login to three, and the tip has to be gone shortly after.
    EXPECT_EQ(tipOn(*manage), "Operating...");
    ASSERT_TRUE(runUntil([&] { return manage->groupList().size() == 3; }));
    advance(300);
    EXPECT_EQ(tipOn(*manage), "");
    // The id is taken from the store after the group has arrived. Dave's reply and the later
    // membership checks all refer to the group by this id.
    const std::string partners = partnersID();
    ASSERT_FALSE(partners.empty());
    drawScreen("friends_manage");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_manage"));
    tapRight(*manage, "Complete");
    advance(500);

    // Dave's profile offers "Add as friend"; the invitation goes into "partners".
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID("10004"));
    show(profile);
    ASSERT_TRUE(UITestDriver::tapText("Add as friend"));
    advance(500);
    auto* invite = dynamic_cast<FriendAddBoard_iPhone*>(top());
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(invite->descField()->text(), "This isAlice Archer");
    chooseGroup(*invite, "partners");
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("partners"), nullptr);
    drawScreen("friends_invite");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_invite"));
    tapRight(*invite, "Send");
    EXPECT_EQ(tipOn(*invite), "Operating...");
    // The button is off while the answer is outstanding. The direct call below goes round the
    // button, so it tests the screen's own guard against sending twice. Dave's connection, which
    // must get one invitation, is the proof.
    EXPECT_FALSE(invite->navigationItem()->rightBarButtonItem()->isEnabled());
    invite->sendInvitation();  // sends nothing more, answered or not

    // Dave hears of it at once, and agrees into his default group.
    const auto invited = dave->next(XJCmdCode::CMD_NTE_FRIEND());
    ASSERT_TRUE(invited.has_value());
    // The first parameter is the kind of news, the second the invitation's id, which dave's reply
    // has to repeat, and the third the inviter's user id.
    EXPECT_EQ(invited->params.at(0), "NIVU");
    EXPECT_EQ(invited->params.at(2), "10001");
    EXPECT_EQ(invited->props.at("desc"), "This isAlice Archer");
    EXPECT_FALSE(dave->next(XJCmdCode::CMD_NTE_FRIEND(), 300).has_value()) << "one invitation only";
    // Confirms the notification by sending back the ack value it carried. This is separate from
    // the answer to the invitation, which follows as a request of its own.
    dave->send(CompanyPeer::frame(XJCmdCode::CMD_ACK(), {invited->props.at("ack"), ""}));
    // The reply names a group for either side: groupID is alice's partners group and
    // invitedGroupID dave's own, where the empty string means his default group. Reply status "0"
    // agrees.
    const auto agreed = dave->ask(CompanyPeer::frame(XJCmdCode::CMD_FAIU(), {invited->params.at(1), "10001", "Alice Archer"},
                                                     {{"groupID", partners}, {"invitedGroupID", ""}, {"replyStatus", "0"}}));
    ASSERT_TRUE(agreed.has_value());
    ASSERT_EQ(agreed->cmdStatus, 0);

    ASSERT_TRUE(runUntil([&] { return tipOn(*invite) == "Operation successful"; }));
    ASSERT_TRUE(runUntil([&] { return holds(partners, "10004"); }));
    // The invitation screen closes itself a while after the success tip, and 1100 covers that. The
    // plain pointer invite is not used from here on, because the stack may have let the screen go.
    advance(1100);
    EXPECT_EQ(top(), profile.get());
    EXPECT_NE(UITestDriver::findViewWithText("Delete friend"), nullptr);
    // In a friend book entry s1 is the friend's id and s3 the group. The empty s3 shows alice in
    // dave's default group, while she keeps him in partners.
    EXPECT_NE(friendBookOf(*dave).find("<u s1=\"10001\" s3=\"\"/>"), std::string::npos);

    // Erin invites alice: her New Friends list shows it as it comes.
    auto list = oskit::board::Board::board<FriendInvitationListBoard_iPhone>();
    show(list);
    EXPECT_TRUE(list->list().empty());
    // Erin picks the invitation's id herself and names alice as the receiver. The empty groupID
    // puts alice into erin's default group once she agrees.
    ASSERT_EQ(erin->ask(CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"inv-erin", "10001", "Alice Archer"},
                                           {{"groupID", ""}, {"desc", "Hi from Erin"}}))
                  ->cmdStatus,
              0);
    // The list is already on screen and is not shown again, so the new row has to come from the
    // notification alone.
    ASSERT_TRUE(runUntil([&] { return list->list().size() == 1; }));
    EXPECT_TRUE(XJDataHelper::getFriendInvitations().at(0)->isRead()) << "seen as it arrived";
    auto* row = rowAt<FriendInvitationCell_iPhone>(*list->tableView(), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name()->text(), "Erin Evans");
    EXPECT_EQ(row->desc()->text(), "Hi from Erin");
    EXPECT_EQ(row->status()->titleForState(oskit::ui::UIControlStateNormal), "Agree");
    drawScreen("friends_new_friends");

    tapRow(*list->tableView(), 0);
    advance(500);
    auto* detail = dynamic_cast<FriendAddBoard_iPhone*>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->user()->ID(), "10005");
    // On a received invitation the chooser sets the group on alice's side. Erin's side was fixed
    // when she sent hers.
    chooseGroup(*detail, "partners");
    drawScreen("friends_invitation_detail");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_invitation_detail"));
    ASSERT_TRUE(UITestDriver::tapText("Agree"));
    const auto told = erin->next(XJCmdCode::CMD_NTE_FRIEND());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), "NIVR");
    // The notification spells the key "replystatus" in small letters, while the request dave sent
    // uses "replyStatus".
    EXPECT_EQ(told->props.at("replystatus"), "0");
    ASSERT_TRUE(runUntil([&] { return holds(partners, "10005"); }));
    ASSERT_TRUE(runUntil([&] { return top() == list.get(); }));
    advance(300);
    // The row is looked up again because the list may have rebuilt its cells in the meantime. The
    // pointer from before the agreement must not be relied on.
    row = rowAt<FriendInvitationCell_iPhone>(*list->tableView(), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status()->titleForState(oskit::ui::UIControlStateNormal), "Added");
    EXPECT_NE(friendBookOf(*erin).find("<u s1=\"10001\" s3=\"\"/>"), std::string::npos);

    // Alice's friends: both newcomers in "partners", each once.
    stack->popToBoard_animated(friends, false);
    advance(0);
    window->layoutIfNeeded();
    ASSERT_EQ(friends->groupList().size(), 3u);
    // Finds the groups by their titles, so the test does not depend on their order. Partners must
    // count two, dave and erin.
    for (long index = 0; index < 3; ++index) {
        auto* group = rowAt<FriendGroupCell_iPhone>(*friends->tableView(), index);
        ASSERT_NE(group, nullptr);
        if (group->name()->text() == "partners") {
            EXPECT_EQ(group->detailText()->text(), "2");
        }
        if (group->name()->text() == "Default friend group") {
            EXPECT_EQ(group->detailText()->text(), "1");
        }
    }
    drawScreen("friends_groups");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_groups"));
    for (long index = 0; index < 3; ++index) {
        if (friends->groupList()[static_cast<std::size_t>(index)]->ID() == partners) tapRow(*friends->tableView(), index);
    }
    advance(500);
    auto* members = dynamic_cast<FriendListBoard_iPhone*>(top());
    ASSERT_NE(members, nullptr);
    ASSERT_EQ(members->friendList().size(), 2u);
    // A set, because the order of the members is not what is tested. It would hide a name that
    // appears twice, so the list's size is checked first: two rows and two different names mean
    // one row for either friend.
    std::set<std::string> names;
    for (long index = 0; index < 2; ++index) names.insert(rowAt<FriendCell_iPhone>(*members->tableView(), index)->name()->text());
    EXPECT_EQ(names, (std::set<std::string>{"Dave Dunn", "Erin Evans"}));
    drawScreen("friends_partners");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_partners"));
}

TEST_F(FriendsEndToEndTest, ARenameSendsTheTypedNameAndADeleteRemovesTheRowItWasAskedFor)
{
    auto manage = oskit::board::Board::board<FriendManageBoard_iPhone>();
    show(manage);
    // Looks the row up by group id at the moment it is needed, since a rename or deletion may move
    // rows, and returns -1 when the group is absent. It refers to the variable manage, so after
    // that is set to a new screen further down, the lambda reads the new screen's list.
    auto rowOf = [&](const std::string& id) {
        const auto& groups = manage->groupList();
        for (std::size_t row = 0; row < groups.size(); ++row) {
            if (groups[row]->ID() == id) return static_cast<long>(row);
        }
        return -1L;
    };
    const long colleagues = rowOf("f300");
    ASSERT_GE(colleagues, 0);
    ASSERT_NE(colleagues, rowOf("default"));

    // The rename goes out with the name typed, not the one the dialog opened with.
    tapRow(*manage->tableView(), colleagues);
    ASSERT_NE(presentedAlert(), nullptr);
    ASSERT_EQ(presentedAlert()->textFields().front()->text(), XJDataHelper::getGroupByID(std::string("f300"))->name());
    presentedAlert()->textFields().front()->setText("Workmates");
    press("OK");
    EXPECT_EQ(tipOn(*manage), "Operating...");
    // Waits for the waiting tip to end, not for success. A refusal also ends the wait and is then
    // reported by the next check, which expects no tip at all.
    ASSERT_TRUE(runUntil([&] { return tipOn(*manage) != "Operating..."; }));
    EXPECT_EQ(tipOn(*manage), "");
    EXPECT_EQ(XJDataHelper::getGroupByID(std::string("f300"))->name(), "Workmates");
    window->layoutIfNeeded();
    EXPECT_EQ(manage->tableView()->cellForRowAtIndexPath({0, rowOf("f300")})->textLabel()->text(), "Workmates");

    // Deleting it as soon as the screen is open: that group goes, the default one stays with
    // bob moved into it.
    stack->popBoardAnimated(false);
    // A fresh screen is opened, and the deletion is asked for directly after show, with no time
    // passed in between. Its group list must therefore be in place by the time show returns, or
    // rowOf would give -1.
    manage = oskit::board::Board::board<FriendManageBoard_iPhone>();
    show(manage);
    manage->tableView_commitEditingStyle_forRowAtIndexPath(*manage->tableView(),
                                                           oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, rowOf("f300")});
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(), "Are you sure to delete it");
    press("OK");
    ASSERT_TRUE(runUntil([&] { return tipOn(*manage) != "Operating..."; }));
    EXPECT_EQ(tipOn(*manage), "");
    ASSERT_EQ(manage->groupList().size(), 1u);
    EXPECT_EQ(manage->groupList().front()->ID(), "default");
    // A deleted group comes back as null, unlike an unknown user, for whom getUserByID gives a
    // record without an id.
    EXPECT_EQ(XJDataHelper::getGroupByID(std::string("f300")), nullptr);
    const auto bobsGroup = XJDataHelper::getFriendGroupByUserID("10002");
    ASSERT_NE(bobsGroup, nullptr);
    EXPECT_EQ(bobsGroup->ID(), "default");
}

TEST_F(FriendsEndToEndTest, ARefusalShowsAsFailedAndTheChooserPlacesAndRemovesAFriend)
{
    // Bob is a friend already: the server refuses to invite him. The screen stays to try again.
    auto invite = oskit::board::Board::board<FriendAddBoard_iPhone>();
    invite->setUser(XJDataHelper::getUserByID("10002"));
    show(invite);
    tapRight(*invite, "Send");
    ASSERT_TRUE(runUntil([&] { return tipOn(*invite) == "Operation failed"; }));
    // Longer than the 1100 allowed elsewhere for the closing after a success, so a screen that
    // closed after a refusal too would be gone by now.
    advance(1500);
    EXPECT_EQ(top(), invite.get());
    EXPECT_TRUE(invite->navigationItem()->rightBarButtonItem()->isEnabled());

    // The chooser moves bob into the default group.
    auto chooser = oskit::board::Board::board<FriendGroupSelectBoard_iPhone>();
    chooser->setUser(XJDataHelper::getUserByID("10002"));
    // The id has to be bob's real group, since the screen places its check mark by it. Select mode
    // is left off, so a tap asks the server to move him.
    chooser->setGroupID(std::string("f300"));
    show(chooser);
    tapRow(*chooser->tableView(), 0, 1);
    EXPECT_EQ(tipOn(*chooser), "Setting...");
    ASSERT_TRUE(runUntil([&] { return tipOn(*chooser) == "Set successfully"; }));
    EXPECT_EQ(chooser->groupID(), std::optional<std::string>("default"));
    window->layoutIfNeeded();
    const auto checked = chooser->tableView()->cellForRowAtIndexPath({1, 0});
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->textLabel()->text(), "Default friend group");
    EXPECT_EQ(checked->accessoryType(), oskit::ui::UITableViewCellAccessoryType::checkmark);
    drawScreen("friends_chooser");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("friends_chooser"));

    // Tapping the checked group ends the friendship.
    tapRow(*chooser->tableView(), 0, 1);
    // The success tip of the move may still be showing, so waiting for the tip alone could end at
    // once. The empty group id tells the removal apart from the move before it.
    ASSERT_TRUE(runUntil([&] { return tipOn(*chooser) == "Set successfully" && !chooser->groupID(); }));
    EXPECT_EQ(XJDataHelper::getFriendGroupByUserID("10002"), nullptr);
}

// The New Friends list's own button agrees to the invitation of its row: the inviter hears it
// agreed, both sides are friends and the row says so.
TEST_F(FriendsEndToEndTest, TheAgreeButtonOfTheNewFriendsListMakesTheInviterAFriend)
{
    auto erin = signedIn("erin");
    auto list = oskit::board::Board::board<FriendInvitationListBoard_iPhone>();
    show(list);
    ASSERT_EQ(erin->ask(CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"inv-erin", "10001", "Alice Archer"},
                                           {{"groupID", ""}, {"desc", "Hi from Erin"}}))
                  ->cmdStatus,
              0);
    ASSERT_TRUE(runUntil([&] { return list->list().size() == 1; }));
    window->layoutIfNeeded();
    auto* row = rowAt<FriendInvitationCell_iPhone>(*list->tableView(), 0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->status()->titleForState(oskit::ui::UIControlStateNormal), "Agree");
    // Taps the button inside the row and not the row itself, which would open the detail screen
    // instead. No group is chosen on this way.
    ASSERT_TRUE(UITestDriver::tap(*row->status()));

    const auto told = erin->next(XJCmdCode::CMD_NTE_FRIEND());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), "NIVR");
    ASSERT_EQ(told->props.at("replystatus"), "0") << "declined";
    // The store is asked for any friend group holding erin, so the test does not fix which one the
    // button uses.
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getFriendGroupByUserID("10005") != nullptr; }));
    advance(1000);
    row = rowAt<FriendInvitationCell_iPhone>(*list->tableView(), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status()->titleForState(oskit::ui::UIControlStateNormal), "Added");
    EXPECT_NE(friendBookOf(*erin).find("<u s1=\"10001\" s3=\"\"/>"), std::string::npos);
}

TEST_F(FriendsEndToEndTest, TheSwipedInvitationIsTheOneDeletedWhenANewerOneArrivesBeforeTheConfirmation)
{
    // Dave's invitation came the day before; erin is signed in to send hers.
    XJFriendInvitation older;
    // Written straight into alice's store, without the server. The date lies far in the past, so
    // an invitation arriving during the test sorts above it.
    older.setID("inv-dave");
    older.setUserID("10004");
    older.setUserName("Dave Dunn");
    older.setStatus(0);
    older.setDirection(0);
    older.setOperDate("2020-01-01 08:00:00");
    XJDataHelper::insertFriendInvitation(older);
    auto erin = signedIn("erin");
    auto list = oskit::board::Board::board<FriendInvitationListBoard_iPhone>();
    show(list);
    ASSERT_EQ(list->list().size(), 1u);

    // Dave's row is swiped; erin's invitation comes while the confirmation is open and goes on top.
    list->tableView_commitEditingStyle_forRowAtIndexPath(*list->tableView(),
                                                         oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 0});
    // The alert is left open on purpose. It was asked for dave's invitation at row 0, which is
    // about to move.
    ASSERT_NE(presentedAlert(), nullptr);
    ASSERT_EQ(erin->ask(CompanyPeer::frame(XJCmdCode::CMD_FIU(), {"inv-erin", "10001", "Alice Archer"},
                                           {{"groupID", ""}, {"desc", "Hi from Erin"}}))
                  ->cmdStatus,
              0);
    ASSERT_TRUE(runUntil([&] { return list->list().size() == 2; }));
    // Erin's invitation now holds row 0 and dave's has slipped to row 1. A confirmation that
    // remembered the position {0, 0} would delete erin's, so it has to remember the invitation
    // itself.
    ASSERT_EQ(list->list().front()->friendInvitation->userID(), "10005");
    press("OK");

    const auto kept = XJDataHelper::getFriendInvitations();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front()->userID(), "10005");
    // Both the store and the screen must be left with erin's invitation. Checking the store alone
    // would miss a list that dropped the wrong row.
    ASSERT_EQ(list->list().size(), 1u);
    auto* row = rowAt<FriendInvitationCell_iPhone>(*list->tableView(), 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name()->text(), "Erin Evans");
    EXPECT_EQ(row->status()->titleForState(oskit::ui::UIControlStateNormal), "Agree");
}

TEST_F(FriendsEndToEndTest, AFriendRemovedFromItsGroupsListGoesWhenTheServerAnswers)
{
    // Bob's group is read from the store instead of being written into the test, and it supplies
    // both the id and the record the screen needs.
    const auto group = XJDataHelper::getFriendGroupByUserID("10002");
    ASSERT_NE(group, nullptr);
    auto list = oskit::board::Board::board<FriendListBoard_iPhone>();
    list->setFriendGroupID(group->ID().value_or(""));
    list->setGroup(group);
    show(list);
    ASSERT_EQ(list->friendList().size(), 1u);
    list->tableView_commitEditingStyle_forRowAtIndexPath(*list->tableView(),
                                                         oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 0});
    // The confirmation sends the request and puts up the waiting tip. Bob's row goes when the
    // answer comes, and a refusal would leave a failure tip where the test expects none.
    press("OK");
    EXPECT_EQ(tipOn(*list), "Deleting friends...");
    ASSERT_TRUE(runUntil([&] { return tipOn(*list) != "Deleting friends..."; })) << "the answer never ended the wait";
    EXPECT_EQ(tipOn(*list), "");
    EXPECT_TRUE(list->friendList().empty());
    // The friendship is gone from the local store too, not just from this screen's list: no friend
    // group holds bob any more.
    EXPECT_EQ(XJDataHelper::getFriendGroupByUserID("10002"), nullptr);
}

}  // namespace
