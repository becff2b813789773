// Group settings and discussions signed in to the loopback company over real sockets: alice sees
// a group's member grid, mutes and pins it, quits it and the others no longer list her; a quit
// the server refuses, or never answers, is reported as failed; a discussion is started from
// picked users and its chat opens.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/ChatSettingBoard_iPhone.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/TalkGroupBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/settings/GroupSettingHeadCell_iPhone.h"
#include "ZULPro/view/contants/settings/RequestTimeout.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITipsView.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITipsView;
using testkit::CompanyPeer;

// Builds on the built-in company: g300 is owned by 10002 and has 10002, 10001 and 10003 as
// members, so alice (10001) is an ordinary member who may quit. Dave, 10004, is in no group here,
// which leaves him free to be invited.
CompanyDirectory companyWithBobsGroup()
{
    auto company = CompanyDirectory::builtIn();
    company.groups.push_back({"g300", "Design", "10002", {"10002", "10001", "10003"}});
    // Dave starts as a copy of the last built-in user, so fields not overwritten below keep valid
    // values. His later sign-in with "demo" depends on that.
    auto dave = company.users.back();
    dave.id = "10004";
    dave.account = "dave";
    dave.name = "Dave Dunn";
    company.users.push_back(dave);
    return company;
}

// Each test gets its own company and its own login. The client side works through shared
// instances, though, so whatever SetUp puts into them has to be taken out again in TearDown.
class GroupSettingsEndToEndTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        std::string error;
        // The company has to listen before the login below, which takes host and port from it.
        ASSERT_TRUE(company.start(error)) << error;
        GroupMsgHideFlagManager::sharedInstance().setOwnerUserID("10001");
        // Opening a chat is intercepted here: the conversation is kept in `opened` and a plain
        // board is returned in place of the chat screen. The lambda holds `this`, so it must be
        // removed before the fixture goes.
        ContactsChatBoard::setMaker([this](std::shared_ptr<XJConversation> conversation, const std::string&) {
            opened = conversation;
            return oskit::board::Board::board();
        });
        // NO_ERR only says that the request went out. Whether the login succeeded arrives later as
        // a notification, which the next step waits for.
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      company.directory().domain, company.host(), company.port(), "alice", "demo", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        ASSERT_TRUE(runUntil([] { return XJDataHelper::getGroupByID(std::string("g300")) != nullptr; }));
        // The organisation sync replaces the stored users: members are asked for after it.
        ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) > 0; }));
        // A user the store does not hold comes back without id.
        ASSERT_TRUE(runUntil([] { return XJDataHelper::getUserByID(std::string("10003"))->ID().has_value(); }));
        // The screens' idea of who is signed in is set apart from the messaging session, with the
        // same user id and the company's server id, so that both sides agree.
        signInAs("10001", company.directory().serverId);
        LoginModel::sharedInstance()->setLoginInfo(XJIM::getInstance().loginInfo());
        // The pinned chats live in a shared instance, so they are read again once this test's user
        // is signed in.
        TopChatModel::sharedInstance().reloadData();
    }

    // The session ends first, while the company and the fixture still exist; the shared instances
    // are cleared next and the base fixture goes last.
    void TearDown() override
    {
        XJIM::getInstance().exit();
        ContactsChatBoard::setMaker(nullptr);
        GroupMsgHideFlagManager::sharedInstance().reset();
        ContactsBoardFixture::TearDown();
    }

    // Two things have to move while waiting: the sockets, pumped by pumpUntil, and the fixture's
    // clock, advanced by 20 ms at each poll. With the sockets alone, delays and animations would
    // stand still.
    bool runUntil(const std::function<bool()>& done)
    {
        return sessiontest::pumpUntil([&] {
            advance(20);
            return done();
        });
    }

    // The settings of a stored group, above a stand-in for its chat screen.
    void openSettings(const std::string& groupID)
    {
        ASSERT_EQ(XJIM::getInstance().getGroupMembers(groupID), XJIM::NO_ERR());
        // The wait is for exactly three stored members, so this helper suits only groups of that
        // size. With another count it would run out and fail.
        ASSERT_TRUE(runUntil([&] { return XJDataHelper::getUsersByGroupID(groupID).size() == 3; }));
        show(oskit::board::Board::board());
        settings = oskit::board::Board::board<ChatGroupSettingBoard_iPhone>();
        settings->setGroup(XJDataHelper::getGroupByID(groupID));
        show(settings);
        ASSERT_EQ(top(), settings.get());
    }

    // The cell is looked up anew at each call, after a layout pass. The table can be drawn again
    // after a result, so a switch kept from before may no longer be the one on screen.
    oskit::ui::UISwitch& switchOf(long section, long row)
    {
        window->layoutIfNeeded();
        auto cell = settings->tableView()->cellForRowAtIndexPath({section, row});
        auto* toggle = cell ? dynamic_cast<oskit::ui::UISwitch*>(cell->accessoryView().get()) : nullptr;
        EXPECT_NE(toggle, nullptr);
        return *toggle;
    }

    // The quit row stands alone in the last section. The number of sections depends on the role,
    // so it is taken from titleArray instead of being fixed, and the row is scrolled into view
    // before the tap.
    void askToQuit()
    {
        const long last = static_cast<long>(settings->titleArray().size()) - 1;
        settings->tableView()->scrollToRowAtIndexPath_atScrollPosition_animated({last, 0},
                                                                                oskit::ui::UITableViewScrollPosition::bottom, false);
        // tapRow takes the row first and then the section, the reverse of the index path above.
        tapRow(*settings->tableView(), 0, last);
        answer("OK");
    }

    std::shared_ptr<UITipsView> tip() const { return UITipsView::currentInView(*settings->view()); }
    // With no tip on screen this gives an empty text, so it can be polled before the tip appears.
    std::string tipText() const { return tip() ? tip()->text() : ""; }

    // Declared before the other members, so it is destroyed after them.
    LoopbackCompany company{companyWithBobsGroup()};
    // It exists before SetUp runs and so also records the notifications of the login itself.
    oskit::NotificationRecorder posted;
    std::shared_ptr<ChatGroupSettingBoard_iPhone> settings;
    std::shared_ptr<XJConversation> opened;
};

TEST_F(GroupSettingsEndToEndTest, SeeTheGridMuteAndPinThenQuitAndTheOthersNoLongerListHer)
{
    openSettings("g300");
    EXPECT_EQ(settings->titleArray().back(), std::vector<std::string>{"Quit this group"});
    ASSERT_EQ(settings->groupMembers().size(), 3u);
    EXPECT_EQ(settings->groupMembers()[0]->ID(), "10002");  // the owner first
    drawScreen("e2e_group_settings");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("e2e_group_settings"));

    auto& mute = switchOf(4, 1);
    mute.setOn(true);
    // The board reacts to the event, so it is sent by hand after the switch is set, as a user's
    // touch would do.
    mute.sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
    // The flag changes only when the server has confirmed the mute, hence the wait. Pinning below
    // is checked at once because it needs no answer.
    ASSERT_TRUE(runUntil([] { return GroupMsgHideFlagManager::sharedInstance().isGroupMsgMuteNotification("g300"); }));
    advance(ChatGroupSettingBoard_iPhone::RESULT_DELAY_MS);
    EXPECT_TRUE(switchOf(4, 1).isOn());  // drawn again from the confirmed flag
    auto& pin = switchOf(4, 0);
    pin.setOn(true);
    pin.sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
    EXPECT_TRUE(TopChatModel::sharedInstance().isTopChat("g300"));

    // Bob is connected before the quit so that the server's notice can reach him.
    CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo").cmdStatus, 0);
    askToQuit();
    ASSERT_TRUE(runUntil([&] { return tipText() == "Operation successful"; }));
    // By the time success is shown, the group has already left alice's store; the screens close
    // only after a further delay.
    EXPECT_EQ(XJDataHelper::getGroupByID(std::string("g300")), nullptr);
    advance(ChatGroupSettingBoard_iPhone::CLOSE_DELAY_MS);
    EXPECT_EQ(top(), first.get());  // settings and chat closed together

    const auto told = bob.next(XJCmdCode::CMD_NTE_GROUP());
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->params.at(0), "ERA");
    const auto bobs = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {"g300"}));
    ASSERT_TRUE(bobs.has_value());
    // A plain text search is enough because the ids have equal length: 10001 cannot be found
    // inside 10002 or 10003.
    EXPECT_EQ(bobs->content.find("10001"), std::string::npos);
    // Carol signs in only after the quit, so her list shows what the server itself holds.
    CompanyPeer carol(company.host(), company.port());
    ASSERT_EQ(carol.signIn("carol", "demo").cmdStatus, 0);
    const auto carols = carol.ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {"g300"}));
    ASSERT_TRUE(carols.has_value());
    EXPECT_EQ(carols->content.find("10001"), std::string::npos);
    // Without this check an empty answer would pass as a list that no longer has alice.
    EXPECT_NE(carols->content.find("10003"), std::string::npos);
}

TEST_F(GroupSettingsEndToEndTest, AQuitTheServerRefusesOrNeverAnswersIsReportedAsFailed)
{
    // Alice's store says bob owns g200, but the server knows her as its owner: it refuses her quit.
    auto stored = XJDataHelper::getGroupByID(std::string("g200"));
    ASSERT_NE(stored, nullptr);
    stored->setOwnerID("10002");
    XJDataHelper::updateGroup(*stored);
    openSettings("g200");
    // The title follows the owner in alice's own store. Were she the owner there, the row would
    // offer to dismiss the group.
    EXPECT_EQ(settings->titleArray().back(), std::vector<std::string>{"Quit this group"});
    askToQuit();
    ASSERT_TRUE(runUntil([&] { return tipText() == "Operation failed"; }));
    // This is the delay after which a success would close the screens, so a wrongly planned close
    // would show here.
    advance(ChatGroupSettingBoard_iPhone::CLOSE_DELAY_MS);
    EXPECT_EQ(top(), settings.get());
    EXPECT_NE(XJDataHelper::getGroupByID(std::string("g200")), nullptr);

    // Now the server says nothing; another screen's result does not end this one's wait.
    company.messaging().transport().silentOn(XJCmdCode::CMD_GET());
    // Asking again on the same board also shows that the refusal ended the first wait.
    askToQuit();
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_EXIT_GROUP_DONE(), std::string("g999"));
    advance(ChatGroupSettingBoard_iPhone::RESULT_DELAY_MS);
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->kind(), oskit::ui::UITipsKind::loading);
    // The result delay has already passed since the request, so this step takes the clock beyond
    // the time-out.
    advance(RequestTimeout::millis());
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->kind(), oskit::ui::UITipsKind::failure);
    EXPECT_EQ(tipText(), "Operation failed");
    EXPECT_EQ(top(), settings.get());
}

TEST_F(GroupSettingsEndToEndTest, ADiscussionStartedFromPickedUsersOpensItsChatAndTakesInvitedMembers)
{
    auto list = oskit::board::Board::board<TalkGroupBoard_iPhone>();
    show(list);
    EXPECT_TRUE(list->groupList().empty());
    list->createDiscussion();
    // Advancing by zero runs what is already due without moving the clock.
    advance(0);
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(picker, nullptr);
    // Alice is not among the picked users but belongs to the discussion, which is why three
    // members are expected below.
    picker->confirm({"10002", "10003"});
    advance(0);
    // The picker closes at once; the chat opens only when the server has answered.
    EXPECT_EQ(top(), list.get());
    ASSERT_TRUE(runUntil([&] { return opened != nullptr; }));
    EXPECT_EQ(opened->type(), XJMessage::MSGTYPE_TEMP_TALK());
    const auto discussion = XJDataHelper::getGroupByID(opened->ID());
    ASSERT_NE(discussion, nullptr);
    EXPECT_EQ(discussion->type(), XJGroup::TYPE_TALK());
    EXPECT_EQ(opened->name(), discussion->name());

    advance(500);  // the chat's push ends before the user goes back
    stack->popToBoard_animated(list.get(), false);
    advance(0);
    // Its details, the member count among them, follow the creation.
    ASSERT_TRUE(runUntil([&] {
        // Called at each poll so that the list reads the store again.
        list->onWillAppear();
        return list->groupList().size() == 1 && list->groupList()[0]->memberCount() == 3;
    }));
    drawScreen("e2e_discussions");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("e2e_discussions"));

    // From the discussion's settings, dave is invited; the grid takes him in once the server has him.
    openSettings(opened->ID().value_or(""));
    window->layoutIfNeeded();
    auto cell = settings->tableView()->cellForRowAtIndexPath({0, 0});
    GroupSettingHeadCell_iPhone* grid = nullptr;
    // The grid is no table cell itself but a view inside one, so it is found by its type.
    for (const auto& view : cell->contentView()->subviews())
        if (auto* found = dynamic_cast<GroupSettingHeadCell_iPhone*>(view.get())) grid = found;
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->addButton(), nullptr);
    grid->addButton()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
    advance(0);
    auto* invite = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(invite, nullptr);
    invite->confirm({"10004"});
    advance(0);
    ASSERT_TRUE(runUntil([&] { return settings->groupMembers().size() == 4; }));
    // Dave asks for the members himself, so the check rests on the server's list and not on the
    // grid.
    CompanyPeer dave(company.host(), company.port());
    ASSERT_EQ(dave.signIn("dave", "demo").cmdStatus, 0);
    const auto members = dave.ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {opened->ID().value_or("")}));
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->cmdStatus, 0);
    for (const char* id : {"10001", "10002", "10003", "10004"}) EXPECT_NE(members->content.find(id), std::string::npos) << id;
    drawScreen("e2e_discussion_settings");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("e2e_discussion_settings"));
}

TEST_F(GroupSettingsEndToEndTest, AOneToOneChatIsWidenedIntoADiscussionAndAnUnansweredOneIsReported)
{
    // This local hides the fixture's member of the same name, which stays empty here. tip() and
    // tipText() read that member, so the tip is fetched directly at the end.
    auto settings = oskit::board::Board::board<ChatSettingBoard_iPhone>();
    settings->setUser(XJDataHelper::getUserByID(std::string("10002")));
    show(settings);
    const auto widen = [&](std::vector<std::string> chosen) {
        tapRow(*settings->tableView(), 0, 2);
        auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
        ASSERT_NE(picker, nullptr);
        picker->confirm(chosen);
        advance(0);
    };
    // Only carol is picked: bob comes from the chat being widened and alice from the session,
    // which makes the three ids checked below.
    widen({"10003"});
    ASSERT_TRUE(runUntil([&] { return opened != nullptr; }));
    EXPECT_EQ(opened->type(), XJMessage::MSGTYPE_TEMP_TALK());
    CompanyPeer carol(company.host(), company.port());
    ASSERT_EQ(carol.signIn("carol", "demo").cmdStatus, 0);
    const auto members = carol.ask(CompanyPeer::frame(XJCmdCode::CMD_GLU(), {opened->ID().value_or("")}));
    ASSERT_TRUE(members.has_value());
    ASSERT_EQ(members->cmdStatus, 0);
    for (const char* id : {"10001", "10002", "10003"}) EXPECT_NE(members->content.find(id), std::string::npos) << id;

    // Now the server says nothing: after the time-out the screen says the request failed.
    advance(500);
    stack->popToBoard_animated(settings.get(), false);
    advance(0);
    // Emptied so that the last check speaks of the second request only.
    opened.reset();
    company.messaging().transport().silentOn(XJCmdCode::CMD_GCT());
    widen({"10004"});
    advance(RequestTimeout::millis());
    auto tip = UITipsView::currentInView(*settings->view());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "Operation failed");
    EXPECT_EQ(opened, nullptr);
}

}  // namespace
