// The group screens signed in to the loopback company over real sockets: alice creates a group
// from the contact picker, also with a picture the web server keeps and serves back, names and
// describes it, sets her nickname, names an administrator, removes a member and hands the group
// over, and bob, watching with a bare protocol client, hears each change. What the server refuses
// (carol is neither owner nor administrator) and a change that gets no answer end in a failure,
// never in success.
#include <gtest/gtest.h>
#include <httplib.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupAdminSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupDescSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupImageSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNickNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UITipsView.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

constexpr const char* kTeam = "g200";  // alice owns it; bob and carol are members

// Each test signs a full client in as alice or carol and drives its boards, while bob stays on a
// bare protocol connection. A test therefore checks a change in three places: the objects the
// board was given, the data XJDataHelper returns, and the notice bob's peer reads. Call signIn
// before building a board, because the boards take their members and group from XJDataHelper.
class GroupEndToEndTest : public LoopbackCompanyFixture {
protected:
    void SetUp() override
    {
        LoopbackCompanyFixture::SetUp();
        // Instead of a real chat board the maker returns a plain one and keeps the conversation,
        // so a non-null opened is the sign that a creation reached the point of opening its chat.
        ContactsChatBoard::setMaker([this](std::shared_ptr<XJConversation> conversation, const std::string&) {
            opened = conversation;
            return oskit::board::Board::board();
        });
        // bob is connected before the screens sign in, so he is already listening when a test
        // makes its first change. A fatal failure here in SetUp keeps the test body from running.
        bob = std::make_unique<testkit::CompanyPeer>(company.host(), company.port());
        ASSERT_EQ(bob->signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);
    }

    void signIn(const std::string& account, const std::string& userID)
    {
        // An ASSERT inside a helper returns from that helper alone, so the macro is needed to stop
        // here when logIn fails. The predicate holds back until both the contacts (Carol's name)
        // and the team are in the local data.
        ASSERT_NO_FATAL_FAILURE(logIn(account, userID, [] {
            return XJDataHelper::getUserByID(std::string("10003"))->name() == "Carol Chen" &&
                   XJDataHelper::getGroupByID(std::string(kTeam)) != nullptr;
        }));
        // NO_ERR says that the request was taken, not that the members are there. The wait below
        // ends when all three (alice, bob and carol) are stored; a board built earlier would start
        // with a short list.
        ASSERT_EQ(XJIM::getInstance().getGroupMembers(std::string(kTeam)), XJIM::NO_ERR());
        ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUsersByGroupID(std::string(kTeam)).size() == 3; }));
    }

    // The sub-type of the next group notice bob's client gets.
    std::string bobHears()
    {
        // Takes one notice per call, so the calls must follow the order of the changes in the
        // test. The result is the first two params joined by a blank, for example "EGM g200", and
        // "nothing" when no notice comes within the wait.
        const auto notice = bob->next(XJCmdCode::CMD_NTE_GROUP(), 5000);
        return notice ? notice->params.at(0) + " " + notice->params.at(1) : "nothing";
    }

    // The two flags choose the use of the list: (true, false) is a tap on one member, as in
    // handing the group over, and (false, true) is ticking several for removal. The members are
    // read at the call, so earlier changes must have reached the store first.
    std::shared_ptr<GroupMemberListBoard_iPhone> memberList(bool single, bool multiple)
    {
        auto board = oskit::board::Board::board<GroupMemberListBoard_iPhone>();
        board->setGroupMembers(XJDataHelper::getUsersByGroupID(std::string(kTeam)));
        board->setGroup(XJDataHelper::getGroupByID(std::string(kTeam)));
        board->setIsSingleSelectMode(single);
        board->setIsSelectMode(multiple);
        return board;
    }

    // Looks the row up in the board's own list, so a test does not depend on the order in which
    // the board keeps its members. The result is -1 for a member the board leaves out.
    long rowOf(const GroupMemberListBoard_iPhone& board, const std::string& id) const
    {
        const auto& members = board.groupMembers();
        for (std::size_t n = 0; n < members.size(); ++n) {
            if (members[n]->ID() == id) return static_cast<long>(n);
        }
        return -1;
    }

    // Owned by the fixture and made anew in SetUp, so no notice of one test can be read by the
    // next.
    std::unique_ptr<testkit::CompanyPeer> bob;
    // Null until the maker set in SetUp is called; a test that expects no chat checks that it is
    // still null.
    std::shared_ptr<XJConversation> opened;
};

TEST_F(GroupEndToEndTest, AGroupIsCreatedFromThePickerOnceAndItsChatTakesTheBoardsPlace)
{
    signIn("alice", "10001");
    auto board = oskit::board::Board::board<CreateGroupNameBoard_iPhone>();
    show(board);
    drawScreen("group_create_empty");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_create_empty"));
    typeInto(*board->nameField(), "Launch", 0);
    ASSERT_TRUE(UITestDriver::tap(*board->nextButton()));
    // Gives the slide to the picker time to end, so that top() is the picker when it is cast
    // below.
    advance(500);
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(picker, nullptr);
    // Only bob and carol are picked. The creation board adds the signed-in user itself, at the
    // end, which gives 10002, 10003, 10001.
    picker->confirm({"10002", "10003"});
    EXPECT_EQ(board->selectedUsers(), (std::vector<std::string>{"10002", "10003", "10001"}));
    ASSERT_TRUE(board->isCreating());
    // A second "Next" while the creation runs sends nothing more.
    EXPECT_FALSE(board->nextButton()->isEnabled());
    // Both methods are called directly, past the disabled button, so it is the board's own check
    // of a running creation that is tested. Without that check a second group would be asked for
    // and bob would hear of two.
    board->next();
    board->membersChosen({"10002"});

    ASSERT_TRUE(runUntil([&] { return opened != nullptr; }));
    advance(300);
    EXPECT_EQ(opened->name(), "Launch");
    EXPECT_EQ(opened->type(), XJMessage::MSGTYPE_GROUP());
    const auto& boards = stack->viewControllers();
    // Two boards are the first one and the chat. Had the chat simply been pushed, the creation
    // board would still lie between them and going back from the chat would lead to it.
    ASSERT_EQ(boards.size(), 2u) << "the chat took the creation board's place";
    EXPECT_EQ(boards[0].get(), first.get());
    EXPECT_EQ(bobHears(), "NUA " + opened->ID().value_or(""));
    // The notice of the creation was taken by the line above, so another one here would mean a
    // second group. Absence can only be shown by waiting, hence the much shorter wait than in
    // bobHears.
    EXPECT_TRUE(bob->next(XJCmdCode::CMD_NTE_GROUP(), 300) == std::nullopt) << "created once";
    // The conversation has a name of its own, so the group is looked up separately to show that it
    // was stored under the new ID as well.
    const auto stored = XJDataHelper::getGroupByID(opened->ID());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name(), "Launch");
}

TEST_F(GroupEndToEndTest, AGroupCreatedWithAPictureKeepsThePathTheWebServerAnsweredAndThePictureLoads)
{
    signIn("alice", "10001");
    auto board = oskit::board::Board::board<CreateGroupNameBoard_iPhone>();
    show(board);
    board->nameField()->setText("Crew");
    board->chooseIcon();
    advance(500);
    auto* chooser = dynamic_cast<GroupImageSettingBoard_iPhone*>(top());
    ASSERT_NE(chooser, nullptr);
    // The tile index matches the number in the picture's name: tile 3 is "group_image3". Tile 0 is
    // no built-in picture but the way to the camera and the album.
    ASSERT_TRUE(UITestDriver::tap(*chooser->tiles()[3]));
    ASSERT_TRUE(tapText("OK"));
    advance(500);
    ASSERT_EQ(board->selectedImageName(), "group_image3");

    board->membersChosen({"10002"});
    // The wait also ends when the creation has stopped with a tip showing. A failed upload is then
    // reported at once with its tip, instead of running into the time limit without a reason.
    ASSERT_TRUE(runUntil([&] { return opened != nullptr || (!board->isCreating() && !tipOn(*board).empty()); }))
        << tipOn(*board);
    ASSERT_NE(opened, nullptr) << tipOn(*board);
    EXPECT_EQ(bobHears(), "NUA " + opened->ID().value_or(""));
    std::shared_ptr<XJGroup> stored;
    // The chat may open before the stored group has its picture path, so the group is looked up
    // again on each pass until the path is there.
    ASSERT_TRUE(runUntil([&] {
        stored = XJDataHelper::getGroupByID(opened->ID());
        return stored != nullptr && !stored->pic().value_or("").empty();
    }));
    const std::string pic = stored->pic().value_or("");
    // rfind with start position 0 can match only at the beginning, so this is a starts-with test.
    // The path has no host in it, which is why the web server's address is joined to it below.
    EXPECT_EQ(pic.rfind("/api/common/picture/", 0), 0u) << pic;

    // The picture path joined to the web server's address, as the screens load it, gives back
    // the PNG the board sent.
    const auto webserver = XJIM::getInstance().loginInfo()->webserver().value_or("");
    // The address the client got at sign-in must be that of the loopback web server; otherwise the
    // request below would ask some other server than the one that took the upload.
    ASSERT_EQ(webserver, company.web().baseUrl());
    // A separate HTTP client fetches the picture, so neither the image loader nor a cache of the
    // screens can stand in for the server's answer.
    httplib::Client web(webserver);
    const auto picture = web.Get(pic.c_str());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    // These four bytes open every PNG file. The escape ends after 89 because P is not a
    // hexadecimal digit.
    EXPECT_EQ(picture->body.rfind("\x89PNG", 0), 0u);
}

TEST_F(GroupEndToEndTest, TheOwnerRenamesDescribesAndSetsHerNicknameAndTheMembersHearIt)
{
    signIn("alice", "10001");
    // The test and the editors below share this one object. The editors write a confirmed change
    // into it, so waiting on it shows that the board took the answer; the lookups through
    // XJDataHelper check the stored data apart from that.
    auto group = XJDataHelper::getGroupByID(std::string(kTeam));

    auto name = oskit::board::Board::board<GroupNameSettingBoard_iPhone>();
    name->setGroup(group);
    name->setCanEdit(true);
    show(name);
    // 13 is the length of the name to be erased first, "Loopback Team" (8 + 1 + 4). The
    // description and nickname fields further down start empty and pass 0.
    typeInto(*name->groupNameField(), "Launch crew", 13);
    ASSERT_TRUE(tapText("Save"));
    ASSERT_TRUE(runUntil([&] { return group->name() == "Launch crew"; }));
    // Read before the clock is moved on, because the editor closes itself shortly after a success
    // and its tip goes with it.
    EXPECT_EQ(tipOn(*name), "Modify successfully");
    drawScreen("group_name_saved");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_name_saved"));
    EXPECT_EQ(bobHears(), std::string("EGM ") + kTeam);
    // Long enough for the editor to close itself, which leaves the first board on top for the next
    // editor.
    advance(1000);
    EXPECT_EQ(top(), first.get());
    EXPECT_EQ(XJDataHelper::getGroupByID(std::string(kTeam))->name(), "Launch crew");

    auto desc = oskit::board::Board::board<GroupDescSettingBoard_iPhone>();
    desc->setGroup(group);
    desc->setCanEdit(true);
    show(desc);
    typeInto(*desc->desc(), "Ships on Friday", 0);
    // "Ships on Friday" has 5 + 1 + 2 + 1 + 6 = 15 characters, and the counter follows the typing.
    EXPECT_EQ(desc->tip()->text(), "15/200");
    ASSERT_TRUE(tapText("Save"));
    ASSERT_TRUE(runUntil([&] { return group->desc() == "Ships on Friday"; }));
    // A new description reaches the members under the same sub-type as a new name, EGM; the
    // nickname below comes as NNN.
    EXPECT_EQ(bobHears(), std::string("EGM ") + kTeam);
    // The details the layer fetched again after the change hold it too.
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getGroupByID(std::string(kTeam))->desc() == "Ships on Friday"; }));
    advance(1000);

    std::shared_ptr<XJUser> me;
    // The nickname belongs to the membership and is kept in extData1 of the member object, so
    // alice is taken from the group's member list and not from the contacts.
    for (const auto& member : XJDataHelper::getUsersByGroupID(std::string(kTeam)))
        if (member->ID() == "10001") me = member;
    ASSERT_NE(me, nullptr);
    auto nick = oskit::board::Board::board<GroupNickNameSettingBoard_iPhone>();
    nick->setGroup(group);
    nick->setMember(me);
    nick->setCanEdit(true);
    show(nick);
    typeInto(*nick->nickNameField(), "Captain", 0);
    ASSERT_TRUE(tapText("Save"));
    ASSERT_TRUE(runUntil([&] { return me->extData1() == "Captain"; }));
    EXPECT_EQ(bobHears(), std::string("NNN ") + kTeam);
    // The object in me was changed by the editor itself, so it proves nothing about the store. The
    // members are read afresh on each pass, and a list without alice counts as not yet done.
    ASSERT_TRUE(runUntil([&] {
        for (const auto& member : XJDataHelper::getUsersByGroupID(std::string(kTeam)))
            if (member->ID() == "10001") return member->extData1() == "Captain";
        return false;
    }));
}

TEST_F(GroupEndToEndTest, TheOwnerNamesAnAdministratorRemovesAMemberAndHandsTheGroupOver)
{
    signIn("alice", "10001");

    auto admins = oskit::board::Board::board<GroupAdminSettingBoard_iPhone>();
    admins->setGroupMembers(XJDataHelper::getUsersByGroupID(std::string(kTeam)));
    admins->setGroup(XJDataHelper::getGroupByID(std::string(kTeam)));
    // Members given here are left out of the list altogether, so three members less alice leave
    // two rows.
    admins->setNoShowGroupMembers(GroupMemberListBoard_iPhone::Users{XJDataHelper::getUserByID(std::string("10001"))});
    show(admins);
    ASSERT_EQ(admins->groupMembers().size(), 2u) << "the owner is not listed";
    tapRow(*admins->tableView(), rowOf(*admins, "10002"));
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->alertTitle(), "Prompt");
    answer("Set admin");
    ASSERT_TRUE(runUntil([&] { return tipOn(*admins) == "Operation successful"; }));
    // The role has just changed, so the table is laid out again before the cell is read; the
    // member's view hangs in the cell under tag 100.
    window->layoutIfNeeded();
    auto* bobRow = dynamic_cast<GroupMemberCell_iPhone*>(
        admins->tableView()->cellForRowAtIndexPath({0, rowOf(*admins, "10002")})->contentView()->viewWithTag(100).get());
    ASSERT_NE(bobRow, nullptr);
    EXPECT_EQ(bobRow->role()->text(), "Admin");
    drawScreen("group_admin_set");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_admin_set"));
    EXPECT_EQ(bobHears(), std::string("NRO ") + kTeam);
    // The administrator board does not close itself after a success, as the other lists do, so the
    // test takes it off.
    stack->popToBoard_animated(first.get(), false);
    advance(0);

    // Members removed and added again through the facade: the other members hear it.
    ASSERT_EQ(XJIM::getInstance().deleteGroupMembers_withUserList(std::string(kTeam), {"10003"}), XJIM::NO_ERR());
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUsersByGroupID(std::string(kTeam)).size() == 2; }));
    EXPECT_EQ(bobHears(), std::string("ERA ") + kTeam);
    // carol has to be a member again, since the removal list below is built from the stored
    // members and ticks her.
    ASSERT_EQ(XJIM::getInstance().inviteGroupMembers_withUserList(std::string(kTeam), {"10003"}), XJIM::NO_ERR());
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUsersByGroupID(std::string(kTeam)).size() == 3; }));
    EXPECT_EQ(bobHears(), std::string("EUA ") + kTeam);

    auto removal = memberList(false, true);
    // Unlike the members hidden from the administrator list, alice stays visible here but cannot
    // be ticked.
    removal->setNoSelectGroupMembers(GroupMemberListBoard_iPhone::Users{XJDataHelper::getUserByID(std::string("10001"))});
    show(removal);
    tapRow(*removal->tableView(), rowOf(*removal, "10003"));
    ASSERT_TRUE(tapText("OK(1)"));
    answer("Delete");
    ASSERT_TRUE(runUntil([&] { return tipOn(*removal) == "Operation successful"; }));
    // A board that came over the list before it closes stays; the list goes when it is on top.
    auto over = oskit::board::Board::board();
    show(over);
    // The same time closes a list that is on top. Here the stack keeps all three boards: the first
    // one, the list and the one over it.
    advance(1000);
    EXPECT_EQ(top(), over.get());
    EXPECT_EQ(stack->boards().size(), 3u);
    stack->popToBoard_animated(first.get(), false);
    advance(0);
    // Wait for the store to drop carol before the transfer list is built, because that list copies
    // the stored members.
    ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUsersByGroupID(std::string(kTeam)).size() == 2; }));

    auto transfer = memberList(true, false);
    show(transfer);
    tapRow(*transfer->tableView(), rowOf(*transfer, "10002"));
    answer("OK");
    // The confirmation changes the group object the board holds, both the owner's ID and the name
    // shown for it. The stored group is checked apart from it two lines below.
    ASSERT_TRUE(runUntil([&] { return transfer->group()->ownerID() == "10002"; }));
    EXPECT_EQ(transfer->group()->ownerName(), "Bob Baker");
    EXPECT_EQ(XJDataHelper::getGroupByID(std::string(kTeam))->ownerID(), "10002");
    advance(1000);
    EXPECT_EQ(top(), first.get());
}

TEST_F(GroupEndToEndTest, WhatTheServerRefusesIsReportedAsFailedAndChangesNothing)
{
    // carol is a plain member: the server lets her remove, hand over and rename nothing.
    signIn("carol", "10003");

    auto removal = memberList(false, true);
    show(removal);
    tapRow(*removal->tableView(), rowOf(*removal, "10002"));
    ASSERT_TRUE(tapText("OK(1)"));
    answer("Delete");
    ASSERT_TRUE(runUntil([&] { return tipOn(*removal) == "Operation failed"; }));
    // Longer than the 1000 after which a successful change closes its board, so a list that is
    // still on top now was not about to close.
    advance(1500);
    EXPECT_EQ(top(), removal.get()) << "a refusal does not close the list";
    EXPECT_EQ(XJDataHelper::getUsersByGroupID(std::string(kTeam)).size(), 3u);
    stack->popToBoard_animated(first.get(), false);
    advance(0);

    auto transfer = memberList(true, false);
    show(transfer);
    tapRow(*transfer->tableView(), rowOf(*transfer, "10002"));
    answer("OK");
    ASSERT_TRUE(runUntil([&] { return tipOn(*transfer) == "Operation failed"; }));
    // The board must not write the new owner into its group when it sends the request: after a
    // refusal alice still owns it.
    EXPECT_EQ(transfer->group()->ownerID(), "10001");
    advance(1500);
    EXPECT_EQ(top(), transfer.get());
    stack->popToBoard_animated(first.get(), false);
    advance(0);

    auto group = XJDataHelper::getGroupByID(std::string(kTeam));
    auto name = oskit::board::Board::board<GroupNameSettingBoard_iPhone>();
    name->setGroup(group);
    name->setCanEdit(true);  // as a client that thinks too well of itself would
    show(name);
    // As in the owner's test, 13 erases "Loopback Team" before the new name is typed.
    typeInto(*name->groupNameField(), "Carol's", 13);
    ASSERT_TRUE(tapText("Save"));
    // Another group's confirmation, and the refusal, both leave the editor as it is.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_RENAME_GROUP_DONE(), std::string("g999"));
    // The notification posted above is the first of the two; the second is the client's own, for
    // the server's refusal. Checking the editor before it came would show only that the other
    // group's confirmation was ignored.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_RENAME_GROUP_DONE()) >= 2; }));
    advance(1500);
    EXPECT_EQ(top(), name.get());
    EXPECT_EQ(tipOn(*name), "");
    EXPECT_EQ(group->name(), "Loopback Team");
}

TEST_F(GroupEndToEndTest, AConfirmationNamingNoMemberGivesTheTappedMemberTheRoleItReports)
{
    signIn("alice", "10001");
    auto admins = oskit::board::Board::board<GroupAdminSettingBoard_iPhone>();
    admins->setGroupMembers(XJDataHelper::getUsersByGroupID(std::string(kTeam)));
    admins->setGroup(XJDataHelper::getGroupByID(std::string(kTeam)));
    show(admins);
    // The administrators the server lists at the appearance come first, so they cannot undo the change.
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_GET_GROUPMANAGER_DONE()) > 0; }));
    // Reads the role from the label on the drawn row and not from the member object, so a change
    // that never reached the screen is noticed. A plain member's label is empty, hence the
    // separate "no row" for a missing cell.
    auto roleOf = [&](const std::string& id) {
        window->layoutIfNeeded();
        auto cell = admins->tableView()->cellForRowAtIndexPath({0, rowOf(*admins, id)});
        auto* row = cell ? dynamic_cast<GroupMemberCell_iPhone*>(cell->contentView()->viewWithTag(100).get()) : nullptr;
        return row ? row->role()->text() : std::string("no row");
    };
    // The button to press, the role the server reports back ("1" for administrator, "0" for none)
    // and the label the row must then show.
    struct Step {
        std::string offered, confirmed, role;
    };
    // The server confirms for the group without the list of the members it changed.
    for (const auto& step : {Step{"Set admin", "1", "Admin"}, Step{"Cancel admin", "0", ""}}) {
        // The frame carries the group and the role but no member ID, so the board has to remember
        // whom it asked for. replyTo sets the answer before the tap sends the request.
        testkit::MessagingFrame confirmation;
        confirmation.params = {kTeam, step.confirmed};
        company.messaging().transport().replyTo(XJCmdCode::CMD_GSM(), confirmation);
        // Counted before the tap, so that even a quick confirmation is noticed and the one of the
        // first step cannot end the wait of the second.
        const auto done = posted.count(XJActions::ACTION_SET_GROUPMANAGER_DONE());
        tapRow(*admins->tableView(), rowOf(*admins, "10003"));
        ASSERT_NO_FATAL_FAILURE(answer(step.offered));
        ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_SET_GROUPMANAGER_DONE()) > done; })) << step.offered;
        advance(300);
        EXPECT_EQ(tipOn(*admins), "Operation successful") << step.offered;
        EXPECT_EQ(roleOf("10003"), step.role) << step.offered;
        EXPECT_EQ(roleOf("10002"), "") << "a member not asked for keeps the role";
        // Both steps end in the same tip, so one left over from the first would satisfy the check
        // of the second.
        admins->dismissTips();
    }
}

// The loading tip leaves the list to the user's taps: a member tapped while the change waits does
// not take the role the confirmation reports for the one asked for.
TEST_F(GroupEndToEndTest, AConfirmationGoesToTheMemberAskedForThoughAnotherWasTappedMeanwhile)
{
    signIn("alice", "10001");
    auto& server = company.messaging().transport();
    // Keeps the server from answering, so the request stays open until the test pushes its own
    // confirmation below.
    server.silentOn(XJCmdCode::CMD_GSM());
    auto admins = oskit::board::Board::board<GroupAdminSettingBoard_iPhone>();
    admins->setGroupMembers(XJDataHelper::getUsersByGroupID(std::string(kTeam)));
    admins->setGroup(XJDataHelper::getGroupByID(std::string(kTeam)));
    show(admins);
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_GET_GROUPMANAGER_DONE()) > 0; }));
    auto roleOf = [&](const std::string& id) {
        window->layoutIfNeeded();
        auto cell = admins->tableView()->cellForRowAtIndexPath({0, rowOf(*admins, id)});
        auto* row = cell ? dynamic_cast<GroupMemberCell_iPhone*>(cell->contentView()->viewWithTag(100).get()) : nullptr;
        return row ? row->role()->text() : std::string("no row");
    };

    tapRow(*admins->tableView(), rowOf(*admins, "10003"));
    ASSERT_NO_FATAL_FAILURE(answer("Set admin"));
    // The request must have arrived before the second tap: that makes the change truly pending,
    // and the confirmation needs the cmdOrder of this request.
    ASSERT_TRUE(runUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_GSM()).size() == 1; }));
    // This tap makes bob the member last tapped, although the sheet is cancelled and nothing is
    // sent for him. A board that applied the answer to the last tap would mark him instead of
    // carol.
    tapRow(*admins->tableView(), rowOf(*admins, "10002"));
    ASSERT_NO_FATAL_FAILURE(answer("Cancel"));

    testkit::MessagingFrame confirmation;
    confirmation.cmdCode = XJCmdCode::CMD_GSM();
    // The cmdOrder of the request is copied so that the pushed frame counts as the answer to it
    // and not as a frame of its own.
    confirmation.cmdOrder = server.receivedWithCode(XJCmdCode::CMD_GSM()).front().cmdOrder;
    confirmation.params = {kTeam, "1"};
    const auto done = posted.count(XJActions::ACTION_SET_GROUPMANAGER_DONE());
    server.pushFrame(confirmation);
    ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_SET_GROUPMANAGER_DONE()) > done; }));
    advance(300);
    EXPECT_EQ(tipOn(*admins), "Operation successful");
    EXPECT_EQ(roleOf("10003"), "Admin");
    EXPECT_EQ(roleOf("10002"), "") << "the member tapped meanwhile keeps the role";
}

TEST_F(GroupEndToEndTest, AnAdministratorChangeWithoutAnswerEndsItsLoadingTipAtTheTimeOut)
{
    signIn("alice", "10001");
    company.messaging().transport().silentOn(XJCmdCode::CMD_GSM());
    auto admins = oskit::board::Board::board<GroupAdminSettingBoard_iPhone>();
    admins->setGroupMembers(XJDataHelper::getUsersByGroupID(std::string(kTeam)));
    admins->setGroup(XJDataHelper::getGroupByID(std::string(kTeam)));
    show(admins);
    tapRow(*admins->tableView(), rowOf(*admins, "10003"));
    answer("Set admin");
    EXPECT_EQ(tipOn(*admins), "Setting");
    // Just short of the time-out: the loading tip must still be there, and the wait below sees it
    // turn into the failure.
    advance(14000);
    EXPECT_EQ(tipOn(*admins), "Setting");
    ASSERT_TRUE(runUntil([&] { return tipOn(*admins) == "Operation failed"; }));
    // "0" is the role of a plain member. The board must not have written the new role when it sent
    // the request.
    EXPECT_EQ(admins->selectedMember()->extData(), "0");
}

}  // namespace

TEST_F(GroupEndToEndTest, ARefusedOrUnansweredCreationLetsNextBeUsedAgainAndOpensNoChat)
{
    signIn("alice", "10001");
    auto board = oskit::board::Board::board<CreateGroupNameBoard_iPhone>();
    show(board);
    board->nameField()->setText("Launch");

    // This canned answer has a cmdStatus other than 0, the value of a success, and replaces what
    // the server would say to a creation.
    testkit::MessagingFrame refusal;
    refusal.params = {"403"};
    refusal.cmdStatus = 1;
    company.messaging().transport().replyTo(XJCmdCode::CMD_GCT(), refusal);
    board->membersChosen({"10002"});
    ASSERT_TRUE(board->isCreating());
    ASSERT_TRUE(runUntil([&] { return !board->isCreating(); }));
    advance(300);
    EXPECT_EQ(tipOn(*board), "Operation failed");
    EXPECT_TRUE(board->nextButton()->isEnabled());

    // From here on a creation gets no answer at all, in place of the refusal above.
    company.messaging().transport().silentOn(XJCmdCode::CMD_GCT());
    // The refusal and the time-out end in the same tip, so the old one must go or it would pass
    // for the new.
    board->dismissTips();
    board->membersChosen({"10002"});
    advance(14000);
    // The creation still counts as running shortly before the time-out, so "Next" is not released
    // too early.
    EXPECT_TRUE(board->isCreating());
    ASSERT_TRUE(runUntil([&] { return !board->isCreating(); }));
    advance(300);
    EXPECT_EQ(tipOn(*board), "Operation failed");
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(top(), board.get());
}
