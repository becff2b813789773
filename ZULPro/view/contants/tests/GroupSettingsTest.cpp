// The settings of a group or discussion: the member grid for each role and screen width, the
// rows each role gets, pinning, clearing the history, the capacity check before inviting, and
// quitting that waits for its own result, reports a refusal or a time-out and closes on success.
#include <gtest/gtest.h>

#include <set>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "ZULPro/view/contants/NameCollation.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupAdminSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupDescSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/group/GroupNickNameSettingBoard_iPhone.h"
#include "ZULPro/view/contants/settings/ChatHistoryClearing.h"
#include "ZULPro/view/contants/settings/GroupLeaveRequest.h"
#include "ZULPro/view/contants/settings/GroupSettingHeadCell_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITipsKind;
using oskit::ui::UITipsView;

// The base for the settings tests without a server: u1 owns the group, u3 is an administrator and
// u2 an ordinary member with a nickname. Requests to the messaging layer fail here, which some
// tests rely on.
class GroupSettingsTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        group = storeGroup("g1", "Team", XJGroup::TYPE_PROGROUP(), "u1");
        // This is the capacity, not the number of members. Three members are stored below, so one
        // place is left; the invitation test fills it and expects the next attempt to be refused.
        group->setUserCount(4);
        XJDataHelper::updateGroup(*group);
        storeMember("g1", "u1", "Una");
        // The fourth argument is the administrator flag, "1" for u3 and "0" here, and the fifth is
        // the nickname in this group.
        storeMember("g1", "u2", "Bob", "0", std::string("Bobby the builder"));
        storeMember("g1", "u3", "Cat", "1");
    }

    // Each call puts two boards on the stack and replaces `board`, which the helpers below read. A
    // test that opens several settings in turn has to pop the earlier ones itself.
    std::shared_ptr<ChatGroupSettingBoard_iPhone> open(const std::shared_ptr<XJGroup>& shown)
    {
        // The chat screen stands under the settings, so that quitting closes both.
        show(oskit::board::Board::board());
        board = oskit::board::Board::board<ChatGroupSettingBoard_iPhone>();
        board->setGroup(shown);
        show(board);
        return board;
    }

    // Brings the row into view and taps it.
    void tapSettingsRow(long row, long section)
    {
        // The index path is section then row, while this helper and tapRow take the row first;
        // swapping them would tap another row.
        board->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated(
            {section, row}, oskit::ui::UITableViewScrollPosition::bottom, false);
        tapRow(*board->tableView(), row, section);
    }

    // The layout pass makes sure that the cell exists before it is looked up. Tests call this
    // again after each change, as the grid and its buttons may have been built anew.
    GroupSettingHeadCell_iPhone& grid()
    {
        window->layoutIfNeeded();
        auto cell = board->tableView()->cellForRowAtIndexPath({0, 0});
        GroupSettingHeadCell_iPhone* head = nullptr;
        for (const auto& view : cell ? cell->contentView()->subviews() : std::vector<std::shared_ptr<oskit::ui::UIView>>{})
            if (auto* found = dynamic_cast<GroupSettingHeadCell_iPhone*>(view.get())) head = found;
        EXPECT_NE(head, nullptr);
        return *head;
    }

    // Takes the last title of each section, so the last entry of the result is the quit row, whose
    // wording depends on role and type. A section without titles would break back().
    std::vector<std::string> lastSectionsTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& section : board->titleArray()) titles.push_back(section.back());
        return titles;
    }

    // An empty text means that no tip is showing on the current settings board.
    std::string tip() const
    {
        auto shown = UITipsView::currentInView(*board->view());
        return shown ? shown->text() : "";
    }

    // The tests change this object directly, for example its type or owner, and hand it to open()
    // again.
    std::shared_ptr<XJGroup> group;
    std::shared_ptr<ChatGroupSettingBoard_iPhone> board;
};

TEST_F(GroupSettingsTest, MemberGridShowsAvatarsThenTheButtonsTheRoleAllows)
{
    // Slots count from 0 at the left. The avatars come first, then the remove button, then the add
    // button, so `avatars` is also the slot of the first button.
    struct Case {
        double width;
        bool manager;
        bool talk;
        int members;
        std::size_t avatars;
        int removeSlot;  // -1: none
        int addSlot;
    };
    // A width of 375 has six slots and 320 has five. With 30 members, an ordinary member sees 6 or
    // 5 avatars. A manager gives up two slots to the buttons: at 375 the avatars fill 0 to 3,
    // remove stands at 4 and add at 5. A discussion gives up one slot, for adding only.
    const Case cases[] = {
        {375, true, false, 2, 2, 2, 3},    // an owner of two: the buttons follow the avatars
        {375, false, false, 30, 6, -1, -1}, {320, false, false, 30, 5, -1, -1},
        {375, true, false, 30, 4, 4, 5},   {320, true, false, 30, 3, 3, 4},
        {375, false, true, 30, 5, -1, 5},  {320, false, true, 1, 1, -1, 1},
    };
    for (const auto& c : cases) {
        // The screen and the grid's frame get the same width, so the two agree whichever one the
        // layout goes by.
        oskit::ui::UIScreen::mainScreen().setSize({c.width, 667}, 2);
        GroupSettingHeadCell_iPhone::Users users;
        for (int n = 0; n < c.members; ++n) users.push_back(storeUser("m" + std::to_string(n), "M" + std::to_string(n)));
        auto head = std::make_shared<GroupSettingHeadCell_iPhone>(oskit::ui::CGRect{0, 0, c.width, 100});
        head->setIsManager(c.manager);
        head->setIsTalkType(c.talk);
        head->setGroupUsers(users);
        const std::string label = std::to_string(c.width) + " " + std::to_string(c.members);
        ASSERT_EQ(head->avatarButtons().size(), c.avatars) << label;
        // The label counts all members, not the avatars that fit: with 30 members at 375 it says
        // "30 users" beside six pictures or fewer.
        EXPECT_EQ(head->userCountLabel()->text(), std::to_string(c.members) + " users") << label;
        EXPECT_EQ(head->titleLabel()->text(), c.talk ? "All members" : "All group members") << label;
        for (std::size_t n = 0; n < c.avatars; ++n)
            EXPECT_EQ(head->avatarButtons()[n]->frame().origin.x, GroupSettingHeadCell_iPhone::slotX(c.width, int(n)));
        // Compared both ways: a button must be there when a slot is given, and must be missing
        // when the slot is -1.
        EXPECT_EQ(head->removeButton() != nullptr, c.removeSlot >= 0) << label;
        if (c.removeSlot >= 0) {
            EXPECT_EQ(head->removeButton()->frame().origin.x, GroupSettingHeadCell_iPhone::slotX(c.width, c.removeSlot));
        }
        EXPECT_EQ(head->addButton() != nullptr, c.addSlot >= 0) << label;
        if (c.addSlot >= 0) {
            EXPECT_EQ(head->addButton()->frame().origin.x, GroupSettingHeadCell_iPhone::slotX(c.width, c.addSlot));
            EXPECT_EQ(head->addButton()->frame().origin.y, GroupSettingHeadCell_iPhone::BUTTON_Y);
        }
        screen_pixels::expectLabelsFit(label, head.get());
    }
}

TEST_F(GroupSettingsTest, MembersComeOwnerFirstThenAdministratorsThenByNameAsTheCollatorOrdersThem)
{
    // Names the collator orders otherwise than their bytes: case, accents, digits, Chinese, a
    // name missing, one twice, and bytes that are no UTF-8.
    const char* names[] = {"bob", "Bob", "Émile", "Emile", "zed", "10 Ten", "9 Nine", "张三", "李四", "", "bob",
                           "\xff\xfe", "Ann", "ann"};
    // The ids run from m10 to m23. Those divisible by four, m12, m16 and m20, become
    // administrators, so flagged and plain members are mixed among the names.
    int n = 10;
    for (const char* name : names) {
        storeMember("g1", "m" + std::to_string(n), name, n % 4 == 0 ? "1" : "0");
        ++n;
    }
    storeMember("g1", "u9", "Aaron", "1");
    // m15 carries no administrator flag and is named "10 Ten", so only the owner rule can bring it
    // to the front.
    group->setOwnerID(std::string("m15"));
    open(group);

    // The expected order starts from the store's own order, which decides between equal names.
    auto expected = XJDataHelper::getUsersByGroupID(group->ID());
    const auto flagged = [](const XJUser& member) { return member.extData() == "1"; };
    // The sort has to be stable: m11 and u2 are both called "Bob" and neither is an administrator,
    // so they compare equal and must stay in the store's order.
    std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        const bool aOwner = a->ID() == group->ownerID(), bOwner = b->ID() == group->ownerID();
        // Ownership is asked first and the flag second; the name counts only when both are the
        // same for the two members.
        if (aOwner != bOwner) return aOwner;
        if (flagged(*a) != flagged(*b)) return flagged(*a);
        return NameCollation::compare(a->name().value_or(""), b->name().value_or("")) < 0;
    });
    std::vector<std::string> want, got;
    // Ids are compared because names cannot tell the members apart: some occur twice, one is empty
    // and one is not valid UTF-8.
    for (const auto& member : expected) want.push_back(member->ID().value_or(""));
    for (const auto& member : board->groupMembers()) got.push_back(member->ID().value_or(""));
    EXPECT_EQ(got, want);
    // front() on an empty list would be undefined, so the test stops here in that case.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "m15");
    EXPECT_NE(NameCollation::compare("bob", "Bob"), 0) << "the case tells names apart";
}

TEST_F(GroupSettingsTest, OwnerAdministratorAndDiscussionGetTheirRows)
{
    // No sign-in is needed: the fixture starts as u1, the owner of this group.
    open(group);
    EXPECT_TRUE(board->isSelfOwner());
    // The owner has one section more than the others, at index 5, and the later ones move down by
    // it. Section 6 therefore clears the history for the owner but holds the quit row for an
    // ordinary member, as the tests below use it.
    ASSERT_EQ(board->titleArray().size(), 8u);
    EXPECT_EQ(board->titleArray()[5], (std::vector<std::string>{"Set admin", "Transfer group"}));
    EXPECT_EQ(lastSectionsTitles().back(), "Quit and dismiss group");
    // Owner first, then administrators, then the others by name.
    ASSERT_EQ(board->groupMembers().size(), 3u);
    EXPECT_EQ(board->groupMembers()[0]->ID(), "u1");
    EXPECT_EQ(board->groupMembers()[1]->ID(), "u3");
    EXPECT_NE(grid().removeButton(), nullptr);
    auto screen = drawScreen("group_settings_owner");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_settings_owner"));
    // The buttons' pictures are drawn where the grid places them: the plus has its upright
    // stroke, the minus has none, and the ring shows at the slot's edge. A button left without
    // its picture, or placed off its slot, shows here.
    const auto ink = oskit::ui::UIColor::colorWithRGBHex(0xA3A3A3);
    // x and y are fractions of the button's size, so 0.5, 0.35 is a point on the middle column a
    // little above the centre. The place is converted to window coordinates because the picture
    // shows the whole screen.
    const auto at = [&](const std::shared_ptr<oskit::ui::UIButton>& button, double x, double y) {
        const auto place = button->convertRect_toView(button->bounds(), nullptr);
        return screen_pixels::colourAt(*screen, {place.origin.x + x * place.size.width, place.origin.y + y * place.size.height});
    };
    ASSERT_NE(grid().addButton(), nullptr);
    // Above the centre only an upright stroke can leave ink, so the same point tells plus from
    // minus. The minus is then checked left of the centre, on its level stroke, to show that its
    // picture is there at all.
    EXPECT_TRUE(screen_pixels::sameColour(at(grid().addButton(), 0.5, 0.35), ink));
    EXPECT_TRUE(screen_pixels::sameColour(at(grid().removeButton(), 0.5, 0.35), oskit::ui::UIColor::whiteColor()));
    EXPECT_TRUE(screen_pixels::sameColour(at(grid().removeButton(), 0.4, 0.5), ink));
    EXPECT_TRUE(screen_pixels::sameColour(at(grid().addButton(), 0.5, 0.01), oskit::ui::UIColor::colorWithRGBHex(0xD5DAE1)));

    // The old settings are popped first; the role is then seen on a board opened after the new
    // sign-in.
    stack->popBoardAnimated(false);
    advance(0);
    signInAs("u3");  // an administrator
    open(group);
    EXPECT_FALSE(board->isSelfOwner());
    EXPECT_TRUE(board->isSelfManager());
    // An administrator may remove members like the owner, but lacks the section for naming
    // administrators and transferring the group.
    EXPECT_EQ(board->titleArray().size(), 7u);
    EXPECT_EQ(lastSectionsTitles().back(), "Quit this group");
    EXPECT_NE(grid().removeButton(), nullptr);
    drawScreen("group_settings_admin");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_settings_admin"));

    stack->popBoardAnimated(false);
    advance(0);
    signInAs("u1");
    // u1 is stored as owner of the discussion too, so the checks below show that the type
    // outweighs the owner id.
    auto talk = storeGroup("d1", "Chat of three", XJGroup::TYPE_TALK(), "u1");
    storeMember("d1", "u1", "Una");
    open(talk);
    EXPECT_FALSE(board->isSelfOwner());  // the starter of a discussion owns nothing more
    ASSERT_EQ(board->titleArray().size(), 6u);
    EXPECT_EQ(board->titleArray()[1], std::vector<std::string>{"Discussion name"});
    EXPECT_EQ(lastSectionsTitles().back(), "Quit this discussion");
    // Nobody is removed from a discussion, not even by its starter, while inviting stays possible.
    EXPECT_EQ(grid().removeButton(), nullptr);
    EXPECT_NE(grid().addButton(), nullptr);
    drawScreen("discussion_settings");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("discussion_settings"));
}

TEST_F(GroupSettingsTest, RowsOpenTheEditorsWithTheRightsOfTheRole)
{
    struct Case {
        std::string user;
        long section, row;
        std::string screen;
        // Looked at only when the screen is a text editor; for the lists the value has no effect.
        bool canEdit;
    };
    // The same row opens for owner and member, and only the right to edit differs: u1 may change
    // the group's name and u2 may just read it. The nickname is the member's own, so u2 may edit
    // that.
    const Case cases[] = {
        {"u1", 1, 0, GroupNameSettingBoard_iPhone::staticClassName(), true},
        {"u2", 1, 0, GroupNameSettingBoard_iPhone::staticClassName(), false},
        {"u2", 1, 1, GroupDescSettingBoard_iPhone::staticClassName(), false},
        {"u2", 1, 2, GroupNickNameSettingBoard_iPhone::staticClassName(), true},
        {"u1", 5, 0, GroupAdminSettingBoard_iPhone::staticClassName(), false},
        {"u2", 0, 0, GroupMemberListBoard_iPhone::staticClassName(), false},
    };
    for (const auto& c : cases) {
        signInAs(c.user);
        open(group);
        tapSettingsRow(c.row, c.section);
        advance(500);
        // Stops here when the tap opened nothing, since the checks below would then look at the
        // settings board itself.
        ASSERT_NE(top(), board.get()) << c.screen;
        EXPECT_EQ(top()->className(), c.screen);
        EXPECT_TRUE(lastPushAnimated) << c.screen;
        if (dynamic_cast<GroupTextEditorBoard*>(top()) == nullptr) {
            // The lists opened from here lead back with "Back", not the group's name.
            window->layoutIfNeeded();
            auto& bar = *stack->navigationBar();
            EXPECT_NE(oskit::ui::UITestDriver::findViewWithTextIn(bar, "< Back"), nullptr) << c.screen;
            EXPECT_EQ(oskit::ui::UITestDriver::findViewWithTextIn(bar, "< Team"), nullptr) << c.screen;
        }
        if (auto* editor = dynamic_cast<GroupTextEditorBoard*>(top())) {
            EXPECT_EQ(editor->canEdit(), c.canEdit) << c.screen << " " << c.user;
            // Compared as pointers: the editor works on the very object that the settings show,
            // not on a copy.
            EXPECT_EQ(editor->group(), group);
        }
        // Going back to the first board removes the editor, the settings and the board below them,
        // so each case starts from the same stack.
        stack->popToBoard_animated(first.get(), false);
        advance(500);
    }
}

TEST_F(GroupSettingsTest, GroupResourceOpensTheFileSpaceTheAppInstalledForThisGroup)
{
    std::shared_ptr<XJGroup> asked;
    // The maker is static and this one refers to a local variable, so it must be reset before the
    // test ends.
    ChatGroupSettingBoard_iPhone::setFileSpaceMaker([&](std::shared_ptr<XJGroup> shown) {
        asked = shown;
        auto files = oskit::board::Board::board();
        files->setTitle("files");
        return files;
    });
    signInAs("u2");
    open(group);
    ASSERT_EQ(board->titleArray().at(2).front(), "Group resource");
    tapSettingsRow(0, 2);
    advance(500);
    ChatGroupSettingBoard_iPhone::setFileSpaceMaker(nullptr);
    // The maker must receive the group whose settings are open, as the same object.
    EXPECT_EQ(asked, group);
    ASSERT_NE(top(), board.get());
    EXPECT_EQ(top()->title(), "files");
}

TEST_F(GroupSettingsTest, DetailTextsAreCutAfterTenUnitsAndShowWhole)
{
    // Ten units stay whole and the eleventh causes the cut. Units are not bytes: the twelve
    // Chinese characters take three bytes each in UTF-8, yet exactly ten of them are kept.
    EXPECT_EQ(ChatGroupSettingBoard_iPhone::shortDetail("abcdefghij"), "abcdefghij");
    EXPECT_EQ(ChatGroupSettingBoard_iPhone::shortDetail("abcdefghijk"), "abcdefghij...");
    EXPECT_EQ(ChatGroupSettingBoard_iPhone::shortDetail("一二三四五六七八九十十一"), "一二三四五六七八九十...");
    signInAs("u2");
    open(group);
    window->layoutIfNeeded();
    auto nick = board->tableView()->cellForRowAtIndexPath({1, 2});
    ASSERT_NE(nick, nullptr);
    // The tenth unit of "Bobby the builder" is the space after "the", and it is kept, so the dots
    // follow a space.
    EXPECT_EQ(nick->detailTextLabel()->text(), "Bobby the ...");
    // Name, description and nickname each lead on to their editor.
    for (long row = 0; row < 3; ++row) {
        auto cell = board->tableView()->cellForRowAtIndexPath({1, row});
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->accessoryType(), oskit::ui::UITableViewCellAccessoryType::disclosureIndicator) << row;
    }

    // Ten full-width characters and the ellipsis are wider than the half row the detail gets.
    auto wide = storeGroup("g2", "一二三四五六七八九十十一", XJGroup::TYPE_PROGROUP(), "u1");
    storeMember("g2", "u1", "Una");
    // u2 is still signed in, so this nickname is the one shown in the new group's settings.
    storeMember("g2", "u2", "Bob", "0", std::string("甲乙丙丁戊己庚辛壬癸子丑"));
    stack->popToBoard_animated(first.get(), false);
    open(wide);
    window->layoutIfNeeded();
    const std::pair<long, std::string> shortened[] = {{0, "一二三四五六七八九十..."}, {2, "甲乙丙丁戊己庚辛壬癸..."}};
    for (const auto& [row, text] : shortened) {
        auto cell = board->tableView()->cellForRowAtIndexPath({1, row});
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->detailTextLabel()->text(), text);
        // The text being right is not enough: a label too narrow for it would cut it a second time
        // on screen.
        const auto misfits = oskit::ui::LabelFitCheck::misfitsIn(*cell);
        EXPECT_TRUE(misfits.empty()) << oskit::ui::LabelFitCheck::describe(misfits);
    }
}

TEST_F(GroupSettingsTest, AMemberTappedInTheMembersListOpensTheirProfile)
{
    signInAs("u2");
    open(group);
    tapSettingsRow(0, 0);
    advance(500);
    auto* list = dynamic_cast<GroupMemberListBoard_iPhone*>(top());
    ASSERT_NE(list, nullptr);
    // The row is searched for by id, so the test does not depend on the list's order. If u3 were
    // missing, the search would stop at the size and the next assertion would fail.
    long row = 0;
    while (row < static_cast<long>(list->groupMembers().size()) && list->groupMembers()[row]->ID() != "u3") ++row;
    ASSERT_LT(row, static_cast<long>(list->groupMembers().size()));
    tapRow(*list->tableView(), row);
    advance(500);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(profile->user(), nullptr);
    EXPECT_EQ(profile->user()->ID(), "u3");
    // The list was opened for viewing, so a tap leads to the profile and must not tick the member
    // as chosen.
    EXPECT_TRUE(list->selectedUserList().empty());
}

TEST_F(GroupSettingsTest, PinningMakesAConversationAndClearingTouchesThisGroupOnly)
{
    // Two messages belong to the group being cleared, and the third, in g2, shows whether the
    // clearing reaches too far.
    for (const auto& [id, groupID] : {std::pair{"m1", "g1"}, std::pair{"m2", "g1"}, std::pair{"m3", "g2"}}) {
        XJGroupMsg msg;
        msg.setId(id);
        msg.setGroupID(groupID);
        msg.setFromID("u2");
        msg.setDate("1704067205000000");
        XJDataHelper::insertGMsg(msg);
    }
    open(group);
    window->layoutIfNeeded();
    auto pin = board->tableView()->cellForRowAtIndexPath({4, 0});
    auto* toggle = dynamic_cast<oskit::ui::UISwitch*>(pin->accessoryView().get());
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn());
    toggle->setOn(true);
    toggle->sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
    EXPECT_TRUE(TopChatModel::sharedInstance().isTopChat("g1"));
    // Pinning also stores an entry among the recent conversations, not just the pinned flag.
    EXPECT_NE(XJDataHelper::getRecentByID(std::string("g1")), nullptr);

    // Not signed in to a server, muting cannot go out: the switch goes back and says so.
    auto mute = board->tableView()->cellForRowAtIndexPath({4, 1});
    auto* muteSwitch = dynamic_cast<oskit::ui::UISwitch*>(mute->accessoryView().get());
    ASSERT_NE(muteSwitch, nullptr);
    muteSwitch->setOn(true);
    muteSwitch->sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
    // Checked without advancing the clock: the refusal is known as soon as the request is made, so
    // the switch is set back within the same action.
    EXPECT_FALSE(muteSwitch->isOn());
    EXPECT_EQ(tip(), "Operation failed");
    advance(1000);

    // Created only now, so the count below covers the clearing and nothing posted before it.
    oskit::NotificationRecorder posted;
    // Section 6 holds the clearing because the owner is signed in; for an ordinary member it would
    // be the quit row.
    tapSettingsRow(0, 6);
    answer("OK");
    EXPECT_EQ(posted.count(ChatHistoryClearing::messageClearNotification()), 1u);
    // The name is spelled out so that a change to it is noticed, since a listener registered under
    // the old text would no longer be called.
    EXPECT_EQ(ChatHistoryClearing::messageClearNotification(), "notify.ChatDetailBoard_iPhone.MESSAGE_CLEAR");
    EXPECT_TRUE(XJDataHelper::getGroupMsgsByGroupID(std::string("g1")).empty());
    EXPECT_EQ(XJDataHelper::getGroupMsgsByGroupID(std::string("g2")).size(), 1u);
    // Clearing removes messages only; the members stay stored.
    EXPECT_EQ(XJDataHelper::getUsersByGroupID(std::string("g1")).size(), 3u);
    EXPECT_EQ(tip(), "Operation successful");
}

TEST_F(GroupSettingsTest, InvitingBeyondTheCapacityIsRefusedBeforeAndAfterThePicker)
{
    open(group);
    grid().addButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    advance(0);
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(picker, nullptr);  // three of four places taken
    EXPECT_TRUE(picker->isSelectMode());  // it ticks users to invite, it does not open profiles
    stack->popBoardAnimated(false);
    advance(0);

    storeMember("g1", "u4", "Dee");
    // storeMember changes only the store. This call makes the board read the members again, so
    // that it sees the fourth and last place taken.
    board->onWillAppear();
    grid().addButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    advance(0);
    // The refusal comes before any picker opens, so the settings stay on top and show the reason
    // themselves.
    EXPECT_EQ(top(), board.get());
    EXPECT_EQ(tip(), "Exceeds the group scale");
}

TEST_F(GroupSettingsTest, RemovingLeavesOutWhomTheRoleMayNotRemove)
{
    signInAs("u3");  // an administrator
    // A second administrator beside u3, needed to tell "other administrators" from "oneself".
    storeMember("g1", "u4", "Dee", "1");
    group->setUserCount(10);
    // In a permanent group the owner and the other administrators are out of reach; in a fixed
    // group everybody but oneself may be removed.
    const struct {
        std::int64_t type;
        // The ids that remain ticked after every row has been tapped. u3 is in neither set, as the
        // signed-in user cannot be chosen.
        std::set<std::string> choosable;
    } cases[] = {
        {XJGroup::TYPE_PROGROUP(), {"u2"}},
        {XJGroup::TYPE_FIXGROUP(), {"u1", "u2", "u4"}},
    };
    for (const auto& c : cases) {
        // Only the type changes between the cases; the members and their flags stay the same, so a
        // different result comes from the type alone.
        group->setType(c.type);
        open(group);
        grid().removeButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
        advance(0);
        auto* list = dynamic_cast<GroupMemberListBoard_iPhone*>(top());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->title(), "Delete group members");
        const auto members = list->groupMembers().size();
        ASSERT_EQ(members, 4u);
        // Every row is tapped, also those that may not be chosen: such a tap has to leave the
        // selection as it was.
        for (long row = 0; row < static_cast<long>(members); ++row) tapRow(*list->tableView(), row);
        const auto& chosen = list->selectedUserList();
        // Compared as a set because the order in which the members were ticked does not matter.
        EXPECT_EQ(std::set<std::string>(chosen.begin(), chosen.end()), c.choosable) << c.type;
        stack->popToBoard_animated(first.get(), false);
        advance(0);
    }
}

TEST_F(GroupSettingsTest, AQuitTheMessagingLayerRefusesIsReportedAsFailed)
{
    // Not signed in to a server: the request never goes out and no result will come.
    signInAs("u2");
    open(group);
    tapSettingsRow(0, 6);
    answer("OK");
    // The failure is shown at once, without waiting for the time-out, because the request was
    // never accepted.
    EXPECT_EQ(tip(), "Operation failed");
    // A little more than the closing delay, so a close planned by mistake would have happened by
    // now.
    advance(ChatGroupSettingBoard_iPhone::CLOSE_DELAY_MS + 20);
    EXPECT_EQ(top(), board.get());
    EXPECT_NE(XJDataHelper::getGroupByID(std::string("g1")), nullptr);
}

TEST_F(GroupSettingsTest, TheCloseAfterAQuitTakesTheChatAlongAlsoUnderAScreenOpenedSince)
{
    signInAs("u2");
    // The second round puts another board above the settings, as when the user opens something
    // between the quit and the close.
    for (const bool screenOver : {false, true}) {
        open(group);
        if (screenOver) show(oskit::board::Board::board());
        // The close is called directly, so its effect on the stack is tested without a real quit.
        board->goBack();
        advance(500);
        EXPECT_EQ(top(), first.get()) << screenOver;
        // One board left means that the settings, the board below them and the one opened above
        // are all gone, not merely covered.
        EXPECT_EQ(stack->boards().size(), 1u) << screenOver;
    }
}

// Needs no screen or store: the request object is fed with payloads as a notification would carry
// them.
TEST(GroupLeaveRequestTest, TakesOnlyItsOwnResultWhileItWaits)
{
    using Answer = GroupLeaveRequest::Answer;
    struct Case {
        bool waiting;
        // The payload of the result: the id of the group that was left, or empty when the server
        // refused.
        std::any object;
        // `answer` is the verdict on the payload, and `waitsOn` says whether the request still
        // waits afterwards.
        Answer answer;
        bool waitsOn;
    };
    // A result for g2 while g1 is awaited must leave the wait running, or another screen's quit
    // would end this one. Since a refusal carries no id, an empty payload is taken as the awaited
    // answer whenever a request is waiting.
    const Case cases[] = {
        {false, std::string("g1"), Answer::notOurs, false},  // nothing asked
        {true, std::string("g2"), Answer::notOurs, true},    // another screen's group
        {true, std::string("g1"), Answer::done, false},
        {true, std::any(), Answer::refused, false},          // a refusal names no group
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so no wait is carried over from the one before.
        GroupLeaveRequest request;
        if (c.waiting) request.begin("g1");
        // This call changes the state, so it has to come before isWaiting is read: done and
        // refused end the wait, notOurs leaves it as it was.
        EXPECT_EQ(request.answer(c.object), c.answer);
        EXPECT_EQ(request.isWaiting(), c.waitsOn);
    }
}

}  // namespace
