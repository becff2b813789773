// A user's profile and its "More" page: the layouts by the login's rights, the viewing rights,
// the details reply (another user's ignored), "Send messages" with the friend-verification rule
// and the way back to an open chat, and the friend removal.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJFriendResult.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/UserMoreDetailBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/ui/UIApplication.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// A chat screen stand-in that remembers its conversation.
class ChatStandIn : public oskit::board::Board {
public:
    // Read back through the setConversationOf() hook below, which is how the profile can tell
    // whose chat an open board is.
    std::shared_ptr<XJConversation> conversation;
};

// Gives each test a stored Bob (b1) in Design under Company, with a mobile number, a room number
// and security level 1, and chat hooks that produce and recognise ChatStandIn boards.
class UserProfileTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        storeUnit("c", "Company", "");
        storeUnit("d", "Design", "c");
        bob = storeUnitUser("d", "b1", "Bob Baker");
        bob->setDeptID("d");
        bob->setMobile("13800000002");
        bob->setRoomNum("R12");
        bob->setSecLevel("1");
        // The setters above change only the record in memory; without this call a profile that
        // loads Bob from the store would lack these values.
        XJDataHelper::updateUser(*bob);
        // Neither hook captures the fixture, so they hold no pointer to it once a test ends.
        ContactsChatBoard::setMaker([](std::shared_ptr<XJConversation> conversation, const std::string&) {
            auto chat = std::make_shared<ChatStandIn>();
            chat->conversation = std::move(conversation);
            return chat;
        });
        // Answers null for a board that is not a chat, so the plain boards pushed between a chat
        // and the profile are passed over in the search for an open chat.
        ContactsChatBoard::setConversationOf([](const oskit::board::Board& board) -> std::shared_ptr<XJConversation> {
            const auto* chat = dynamic_cast<const ChatStandIn*>(&board);
            return chat ? chat->conversation : nullptr;
        });
    }

    // Sets the login flags and viewing rights before the board exists, because the layout depends
    // on both. Bob is loaded from the store on each call, so a test that changes him must save him
    // with updateUser() first.
    std::shared_ptr<UserDetailBoard_iPhone> openProfile(std::int64_t flags, std::int64_t viewRights)
    {
        LoginModel::sharedInstance()->loginInfo()->setCFlag(flags);
        LoginModel::sharedInstance()->setProfile_view(viewRights);
        auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
        profile->setUser(XJDataHelper::getUserByID("b1"));
        show(profile);
        return profile;
    }

    // Plays the server's answer to a details request. The user travels as the notification's
    // object, not in its JSON, and carries only an ID and the three fields set here.
    static void reply(const std::string& id, const std::string& job)
    {
        auto fetched = std::make_shared<XJUser>();
        fetched->setID(id);
        fetched->setJob(job);
        fetched->setSex("2");
        fetched->setBirthday("946684800000000");  // 2000-01-01 00:00 UTC in microseconds
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_GET_USERINFO_DONE(), fetched);
    }

    std::shared_ptr<XJUser> bob;
};

TEST_F(UserProfileTest, LayoutAShowsTheFriendGroupAndOnlyWhatTheRightsAllow)
{
    XJRelation friendship;
    // The relation's parent ID matches the group stored below. That group has no name, and the
    // profile shows "Default friend group" for it.
    friendship.setType(XJRelation::TYPE_FRIENDGROUP());
    friendship.setParentID("default");
    friendship.setUserID("b1");
    XJDataHelper::insertRelation(friendship);
    auto friendGroup = storeGroup("default", "", XJGroup::TYPE_FRIEND(), "u1");

    // With viewing rights 8 the room number reads in full, while the mobile number gives way to
    // the no-permission text.
    auto profile = openProfile(0, 8);
    EXPECT_FALSE(profile->friendAddCheck());
    EXPECT_EQ(profile->departMent(), "Design");
    EXPECT_EQ(profile->tableView()->numberOfSections(), 4);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Default friend group"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("R12"), nullptr);  // room number allowed
    EXPECT_EQ(UITestDriver::findViewWithText("13800000002"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("You have no permission to view"), nullptr);
    EXPECT_EQ(UITestDriver::findViewWithText("Add as friend"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("Send messages"), nullptr);

    // Tapping the hidden mobile number dials nothing.
    tapRow(*profile->tableView(), 2, 1);
    EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().openedURLs().empty());

    // A reply about somebody else changes nothing; one about Bob fills his record in.
    reply("c9", "Spy");
    advance(30);
    EXPECT_EQ(UITestDriver::findViewWithText("Spy"), nullptr);
    // The ID differs from "b1" only in case and must still be taken as Bob's.
    reply("B1", "Designer");
    advance(30);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Designer"), nullptr);
    drawScreen("user_profile");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("user_profile"));

    // "More": gender and birthday from the reply.
    advance(500);
    // Row 0 of the last of the four sections opens the "More" page.
    tapRow(*profile->tableView(), 0, 3);
    advance(500);
    auto* more = dynamic_cast<UserMoreDetailBoard_iPhone*>(top());
    ASSERT_NE(more, nullptr);
    window->layoutIfNeeded();
    // The reply's sex "2" reads as "Female".
    EXPECT_NE(UITestDriver::findViewWithText("Female"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("2000-01-01"), nullptr);
    // A user without a birthday is shown the epoch's first day.
    EXPECT_EQ(UserMoreDetailBoard_iPhone::birthdayText(std::nullopt), "1970-01-01");
    drawScreen("user_more_details");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("user_more_details"));
}

// Right 2 governs the call and right 4 the mail. The four cases cover both, each alone and
// neither, so a mix-up of the two bits would show.
TEST_F(UserProfileTest, MoreCallsTheOfficePhoneAndOffersAMailOnlyUnderTheirRights)
{
    bob->setOPhone("010-5550100");
    bob->setEmail("bob@example.com");
    XJDataHelper::updateUser(*bob);
    struct Case {
        std::int64_t rights;
        bool calls, mails;
    };
    // A reference to the application's live list, which grows as links are opened during the loop.
    const auto& opened = oskit::ui::UIApplication::sharedApplication().openedURLs();
    for (const auto& c : {Case{2 | 4, true, true}, Case{2, true, false}, Case{4, false, true}, Case{0, false, false}}) {
        LoginModel::sharedInstance()->setProfile_view(c.rights);
        auto more = oskit::board::Board::board<UserMoreDetailBoard_iPhone>();
        more->setUser(bob);
        show(more);
        // Links from earlier cases stay in the list, so a call counts only if the list has grown
        // since this point; looking at its last entry alone could find an old one.
        const auto before = opened.size();
        tapRow(*more->tableView(), 0, 1);
        advance(500);  // past the tap guard
        EXPECT_EQ(opened.size() > before && opened.back() == "telprompt:010-5550100", c.calls) << c.rights;
        tapRow(*more->tableView(), 1, 1);
        // The mail goes through a question first: the alert carries the address as its title, and
        // the mailto link opens only after "Send".
        auto* alert = presentedAlert();
        EXPECT_EQ(alert != nullptr, c.mails) << c.rights;
        if (alert) {
            EXPECT_EQ(alert->alertTitle(), "bob@example.com");
            answer("Send");
            ASSERT_FALSE(opened.empty());
            EXPECT_EQ(opened.back(), "mailto:bob@example.com");
        }
        // Takes this case's page off the stack, so the next case starts from the first board
        // again.
        stack->popToBoard_animated(first.get(), false);
        advance(500);
    }
}

TEST_F(UserProfileTest, SendMessagesGoesBackToTheOpenChatOrOpensOneUnlessTheRuleRefuses)
{
    // chat with Bob, then his profile on top of something in between: back to that chat.
    auto conversation = std::make_shared<XJConversation>();
    // A one-to-one conversation is recognised by the other user's ID, here Bob's.
    conversation->setID("b1");
    auto chat = std::make_shared<ChatStandIn>();
    chat->conversation = conversation;
    show(chat);
    show(oskit::board::Board::board());
    auto profile = openProfile(0, 0);
    profile->chatTo();
    advance(500);
    // The very same board object must be back on top; a new chat from the maker would be a
    // different pointer.
    EXPECT_EQ(top(), chat.get());

    // The same when the chat is the first board of its stack, two below the profile.
    auto chatsOwn = std::make_shared<ChatStandIn>();
    chatsOwn->conversation = conversation;
    auto own = oskit::board::BoardStack::stackWithFirstBoard(chatsOwn);
    // The window shows a separate stack for this part. The fixture's own stack has to be put back
    // afterwards, since show() and top() work on that one.
    window->setRootViewController(own);
    own->pushBoard_animated(oskit::board::Board::board(), false);
    auto onTop = oskit::board::Board::board<UserDetailBoard_iPhone>();
    onTop->setUser(XJDataHelper::getUserByID("b1"));
    own->pushBoard_animated(onTop, false);
    advance(0);
    onTop->chatTo();
    advance(500);
    EXPECT_EQ(own->topBoard(), chatsOwn.get());
    // Both boards above the chat are gone and no second chat was pushed.
    EXPECT_EQ(own->boards().size(), 1u);
    window->setRootViewController(stack);
    advance(0);

    // Opened at a message, that chat is not the one to go back to.
    conversation->setMessageID("m1");
    // The open chat shares this conversation object, so the message ID just set applies to the
    // board already on the stack.
    show(oskit::board::Board::board());
    profile = openProfile(0, 0);
    profile->chatTo();
    advance(500);
    auto* opened = dynamic_cast<ChatStandIn*>(top());
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, chat.get());
    EXPECT_EQ(opened->conversation->ID(), "b1");
    // The conversation here is one the profile built itself; the test's own object was never given
    // a type.
    EXPECT_EQ(opened->conversation->type(), "0");

    // Own level 3 over Bob's 1, no friendship: refused.
    auto me = storeUser("u1", "Me");
    // Saved before the profile opens, because the rule compares the signed-in user's level with
    // Bob's: 3 against 1 refuses under flags 0xC00.
    me->setSecLevel("3");
    XJDataHelper::updateUser(*me);
    profile = openProfile(0xC00, 0);
    EXPECT_TRUE(profile->friendAddCheck());
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Add as friend"), nullptr);
    profile->chatTo();
    advance(500);
    // A chat with Bob lies directly beneath this profile, yet the profile stays: the rule is
    // applied before any way back to an open chat is taken.
    EXPECT_EQ(top(), profile.get());
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(),
              "You are not allowed to start a conversation without friend verification from him/her");
    // Its one button takes it away and leaves the profile.
    answer("Cancel");
    EXPECT_EQ(presentedAlert(), nullptr);
    EXPECT_EQ(top(), profile.get());
}

TEST_F(UserProfileTest, ARefusedRemovalIsReportedAsFailedAndAnotherScreensRemovalIsNotTaken)
{
    XJRelation friendship;
    friendship.setType(XJRelation::TYPE_FRIENDGROUP());
    friendship.setParentID("f1");
    friendship.setUserID("b1");
    XJDataHelper::insertRelation(friendship);
    storeGroup("f1", "Colleagues", XJGroup::TYPE_FRIEND(), "u1");
    // With flags 0x400 and the stored friendship the footer offers "Delete friend", the starting
    // point for both halves of this test.
    auto profile = openProfile(0x400, 0);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Delete friend"), nullptr);
    // Only asks for confirmation; the request goes out once "OK" is answered.
    profile->delFriend();
    answer("OK");
    // Offline, the messaging layer refuses the request: no reply will ever take the tip down.
    EXPECT_NE(UITestDriver::findViewWithText("Operation failed"), nullptr);

    // A removal this profile did not ask for leaves its footer and tips alone.
    XJDataHelper::deleteRelation(friendship);
    // A removal notice naming Bob with error code "0". The relation is already gone from the
    // store, so a profile that reacted would refresh its footer and lose "Delete friend".
    Json::Value aboutBob(Json::objectValue);
    aboutBob[XJFriendResult::ERRORCODE] = "0";
    aboutBob[XJFriendResult::USERIDS].append("b1");
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_REMOVE_USER_DONE(), {}, aboutBob);
    // Leaves time for a delayed reaction to show before the footer and the tip are checked.
    advance(250);
    window->layoutIfNeeded();
    EXPECT_NE(UITestDriver::findViewWithText("Delete friend"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("Operation failed"), nullptr);
}

}  // namespace
