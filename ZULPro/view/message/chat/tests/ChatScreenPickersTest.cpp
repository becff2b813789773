// The pickers the chat screen opens from its input: the group member list on a typed "@", the
// company lookup on a typed "#", whose company picture the chat sends.
#include <gtest/gtest.h>

#include "ZULPro/view/contants/CompanyDetailController.h"
#include "ZULPro/view/contants/CompanyListController.h"
#include "ZULPro/view/contants/GroupMemberListBoard_iPhone.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/input/InputAttachItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/LocalHttpServer.h"

namespace {

using oskit::ui::UITestDriver;
using Piece = InputTextAttachCache::Piece;

// Drives the chat's input field as a user would and checks which board ends up on top of the
// stack. Typing goes to whatever view has focus, so the field is tapped after the chat opens and
// again after a picker closes. A mention lives in two places that have to agree: the visible text,
// and an item in the chat's input cache holding "id;name" and the range it covers. Clock steps
// between the actions let deferred pushes and animations finish before the next check.
class ChatScreenPickersTest : public ChatScreenFixture {
protected:
    // Makes u1, the signed-in user, the owner of the group, so that the entry for the whole group
    // can be picked. Group and members are stored before the chat opens, and the field has focus
    // on return.
    void openGroup()
    {
        XJGroup group;
        group.setID(std::string("g1"));
        group.setName(std::string("Team"));
        group.setType(XJGroup::TYPE_PROGROUP());
        group.setOwnerID(std::string("u1"));
        XJDataHelper::insertGroup(group);
        storeMember("g1", "u1", "Una");
        storeMember("g1", "u2", "Bob");
        storeMember("g1", "u3", "Cy");
        open(conversation("g1", "Team", "11"), {}, true);
        focus();
    }

    DetailChatToolView& panel() { return *chat->mChatToolView(); }
    ElasticTextView& field() { return *panel().toolBar()->inputTextView(); }
    // A failed assertion here leaves only this helper, not the calling test; the same holds for
    // the assertions in pick.
    void focus() { ASSERT_TRUE(UITestDriver::tap(*field().internalTextView())); }
    void caretAt(std::size_t position) { field().setSelectedRange({position, 0}); }

    // Null while any other board is on top, so it serves both as the check that a picker opened
    // and as access to it.
    GroupMemberListBoard_iPhone* picker() const { return dynamic_cast<GroupMemberListBoard_iPhone*>(stack->topBoard()); }

    // Uses the member's position in groupMembers as the row in section 0, so the list and the
    // table must be in the same order. The layout pass comes first because a cell has to exist
    // before it can be tapped. Afterwards the clock runs until the chat is back, and the field
    // gets the focus again so that the caller can go on typing.
    void pick(const std::string& userID)
    {
        auto* list = picker();
        ASSERT_NE(list, nullptr);
        const auto& members = list->groupMembers();
        for (std::size_t n = 0; n < members.size(); ++n) {
            if (members[n]->ID() != userID) continue;
            window->layoutIfNeeded();
            ASSERT_TRUE(UITestDriver::tap(*list->tableView()->cellForRowAtIndexPath({0, static_cast<long>(n)})));
            advance(500);
            focus();
            return;
        }
        FAIL() << "no member " << userID;
    }
};

TEST_F(ChatScreenPickersTest, TypedAtOpensTheMemberPickerOnlyInGroupsAndOneTurnLater)
{
    storeUser("u2", "Bob");
    open(conversation("u2", "Bob", "0"), {}, true);
    focus();
    ASSERT_TRUE(UITestDriver::typeText("@"));
    // Waits well beyond the one turn a group's picker needs, so a late picker would be noticed
    // too.
    advance(500);
    EXPECT_EQ(stack->topBoard(), chat.get()) << "a one-to-one chat opens nothing";
    EXPECT_EQ(field().text(), "@");

    openGroup();
    ASSERT_TRUE(UITestDriver::typeText("@"));
    EXPECT_EQ(picker(), nullptr) << "not while the edit is still under way";
    // A step of zero moves no time but runs what was queued for the next turn, which is where the
    // picker is pushed.
    advance(0);
    ASSERT_NE(picker(), nullptr);
    EXPECT_TRUE(picker()->isSingleSelectMode());
    std::vector<std::string> listed;
    for (const auto& member : picker()->groupMembers()) listed.push_back(member->ID().value_or(""));
    EXPECT_EQ(listed, (std::vector<std::string>{"u2", "u3"})) << "the signed-in user is left out";

    // The owner picks the whole group.
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("@All"));
    advance(500);
    ASSERT_EQ(stack->topBoard(), chat.get());
    EXPECT_EQ(field().text(), "@全体成员 ");
    ASSERT_EQ(chat->inputTextCache().itemCount(), 1u);
    EXPECT_EQ(chat->inputTextCache().items()[0]->content, "00000000;全体成员");
    // The range counts characters, not UTF-8 bytes: "@", four characters for the name and the
    // closing space make 6. The space belongs to the mention.
    EXPECT_EQ(chat->inputTextCache().items()[0]->range, (oskit::ui::NSRange{0, 6}));
}

TEST_F(ChatScreenPickersTest, EditsBeforeAMentionKeepItsItemOnItsCharacters)
{
    openGroup();
    ASSERT_TRUE(UITestDriver::typeText("hi "));
    ASSERT_TRUE(UITestDriver::typeText("@"));
    advance(0);
    pick("u2");
    ASSERT_TRUE(UITestDriver::typeText("ok"));
    // The mention "@Bob " starts behind the three characters of "hi ", so its item covers {3, 5}
    // at this point.
    ASSERT_EQ(field().text(), "hi @Bob ok");

    // Before the mention: a typed "@" whose picker is left with Back, and a "#" (which the input
    // library's own tests pair with emoticons).
    caretAt(0);
    ASSERT_TRUE(UITestDriver::typeText("@"));
    advance(0);
    ASSERT_NE(picker(), nullptr);
    // Leaving without a choice keeps the typed "@" as plain text and adds no item, which is why
    // the cache still holds a single one below.
    stack->popBoardAnimated(false);
    advance(500);
    focus();
    // Sets the caret again after the tap on the field, so that the "#" lands right behind the "@"
    // wherever the tap put it.
    caretAt(1);
    ASSERT_TRUE(UITestDriver::typeText("#"));
    const std::string text = field().text();
    ASSERT_EQ(text, "@#hi @Bob ok");

    ASSERT_EQ(chat->inputTextCache().itemCount(), 1u);
    // Two characters were inserted in front, so the start moves from 3 to 5 while the length stays
    // 5. A range left at 3 would cover "i @Bo" instead of the mention.
    EXPECT_EQ(chat->inputTextCache().items()[0]->range, (oskit::ui::NSRange{5, 5}));
    // Cutting the text at the item's range gives the plain "@#hi ", the mention as its "id;name"
    // content, and the plain "ok". The mention's closing space goes with the mention, so "ok" has
    // no leading blank.
    EXPECT_EQ(chat->mentionTracker().takePieces(text),
              (std::vector<Piece>{{false, "@#hi "}, {true, "u2;Bob"}, {false, "ok"}}));
}

TEST_F(ChatScreenPickersTest, TypedHashOpensTheCompanyLookupAndItsPictureComesBackAsAPictureMessage)
{
    testkit::LocalHttpServer service;
    service.routes().Get("/demo/test/tag.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"([{"entname":"Acme Ltd","orgCode":"O-1"}])", "text/html");
    });
    service.start();
    // The server must be running before this line because its port goes into the setting, and the
    // setting must be in place before the "#" opens the lookup that reads it.
    oskit::UserDefaults::standard()->setString(CompanyListController::SERVER_KEY, "127.0.0.1:" + std::to_string(service.port()));
    storeUser("u2", "Bob");
    open(conversation("u2", "Bob", "0"), {}, true);
    focus();
    ASSERT_TRUE(UITestDriver::typeText("#"));
    advance(500);
    EXPECT_EQ(field().text(), "#") << "the \"#\" stays";
    auto lookup = std::dynamic_pointer_cast<CompanyListController>(stack->viewControllers().back());
    ASSERT_NE(lookup, nullptr);
    // The answer comes over a real socket, so the wait is for the end of loading and not for a
    // fixed step of the clock.
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return !lookup->isLoading(); }));
    ASSERT_EQ(lookup->companyArray().size(), 1u);

    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tap(*lookup->tableView()->cellForRowAtIndexPath({0, 0})));
    advance(500);
    ASSERT_NE(std::dynamic_pointer_cast<CompanyDetailController>(stack->viewControllers().back()), nullptr);
    // Counted just before sending, so the comparisons below see only what the picture adds.
    const auto rows = chat->allMessagesFrame().size();
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("Send"));
    advance(500);
    EXPECT_EQ(stack->topBoard(), chat.get()) << "back in the chat";
    ASSERT_EQ(chat->allMessagesFrame().size(), rows + 1) << "one picture message";
    EXPECT_EQ(chat->allMessagesFrame().back()->message()->showType(), 4);

    // Anything but a picture under that name sends nothing.
    oskit::NotificationCenter::defaultCenter().post(CompanyDetailController::SEND_NOTIFICATION, std::string("not a picture"));
    advance(500);
    EXPECT_EQ(chat->allMessagesFrame().size(), rows + 1);
    service.stop();
}

}  // namespace
