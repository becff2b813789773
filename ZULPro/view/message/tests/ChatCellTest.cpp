// The conversation row: badge, preview, draft, avatars by kind, the fixed group's tag and the
// invitation dots.
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/tests/MessageListFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"

namespace {

// Binds conversations to one row cell and checks what its labels, badge, avatar and tag then show.
// The same cell is used for several bindings within a test, as a table reuses its rows, so
// anything left from the previous conversation is caught too. What a row shows depends on the
// conversation's type and ID and, in some tests, on stored drafts, groups or invitations, which
// must be in place before bind() is called.
class ChatCellTest : public MessageListFixture {
protected:
    void SetUp() override
    {
        MessageListFixture::SetUp();
        cell = oskit::board::BoardCell::cell<ChatCell_iPhone>(oskit::ui::CGRect{0, 0, 375, 66});
    }

    // Returns the bound conversation because setData() may change it, and the poke test checks
    // that. The date is fixed at one minute before the fixture's start.
    std::shared_ptr<XJConversation> bind(const std::string& id, const std::string& name, const std::string& type,
                                         std::int64_t unread = 0, const std::string& content = "")
    {
        auto conversation = std::make_shared<XJConversation>();
        conversation->setID(id);
        conversation->setName(name);
        conversation->setType(type);
        conversation->setUnreadCount(unread);
        conversation->setContent(content);
        conversation->setDate(std::to_string(START_MICROS - 60'000'000));
        cell->setData(conversation);
        return conversation;
    }

    std::shared_ptr<ChatCell_iPhone> cell;
};

TEST_F(ChatCellTest, TheBadgeShowsTheCountUpTo99AndSizesToItsText)
{
    struct Case {
        std::int64_t unread;
        const char* text;
    };
    // Covers both sides of the limit, 99 and 100. The negative count shows that only zero hides
    // the badge.
    for (const Case& c : {Case{99, "99"}, Case{100, "99+"}, Case{5, "5"}, Case{-3, "-3"}}) {
        bind("u2", "Bo", "0", c.unread);
        EXPECT_FALSE(cell->unread()->isHidden()) << c.unread;
        EXPECT_EQ(cell->unread()->text(), c.text);
        const double measured =
            ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(c.text, cell->unread()->font(), {40, 20}).width;
        // Text narrower than 20 gets a round 20 by 20 badge, and wider text gets 5 of padding: a
        // measured 12 gives 20, a measured 24 gives 29.
        EXPECT_EQ(cell->unread()->frame().size.width, measured < 20 ? 20 : measured + 5) << c.text;
        EXPECT_EQ(cell->unread()->frame().size.height, 20);
    }
    bind("u2", "Bo", "0", 0);
    EXPECT_TRUE(cell->unread()->isHidden());
    const std::string time = cell->time()->text();
    // Checks only the shape, such as 09:41, so the result does not depend on the time zone.
    EXPECT_TRUE(time.size() == 5 && time[2] == ':') << "a minute ago shows the hour: " << time;
}

TEST_F(ChatCellTest, ThePreviewShowsPokesEmoticonsAndADraftInRed)
{
    // The poke marker is matched without regard to case, but it must be the whole content: one
    // more character, as in the next binding, leaves the text as it is.
    auto poked = bind("u2", "Bo", "0", 0, "::sHaKe");
    EXPECT_EQ(cell->content()->text(), "[Poke]");
    EXPECT_EQ(poked->content(), "[Poke]") << "rewritten in memory";
    bind("u2", "Bo", "0", 0, "::Shake!");
    EXPECT_EQ(cell->content()->text(), "::Shake!");

    const auto resources = oskit::AppFolders::home() / "Bundle";
    // The emoticon map is read from the resources folder, so the test points that folder at its
    // own. The setting is global and is put back at the end of the test.
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::FileManager::createFolder(resources);
    oskit::FileManager::writeAtomically(resources / NSStringEmojiReplace::FACE_MAP_RESOURCE,
                                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                        "<key>a</key><string>[微笑]</string></dict></plist>");
    // Drops a map loaded earlier, so the next binding reads the file just written. The same call
    // at the end keeps this map from reaching other tests.
    NSStringEmojiReplace::resetFaceMap();
    // Both spellings are replaced: the typed code "/:wx" and the bracketed name listed in the map.
    bind("u2", "Bo", "0", 0, "hi /:wx and [微笑]");
    EXPECT_EQ(cell->content()->text(), "hi [Emoticon] and [Emoticon]");

    oskit::UserDefaults::standard()->setString("u2_u1_S1", "");
    bind("u2", "Bo", "0", 0, "last");
    EXPECT_FALSE(cell->content()->attributedText().has_value()) << "an empty draft";
    // The draft's key starts with the conversation's ID, followed by that of the signed-in user.
    // The draft takes the place of the last message, and its emoticon code stays as typed.
    oskit::UserDefaults::standard()->setString("u2_u1_S1", "unsent /:wx");
    bind("u2", "Bo", "0", 0, "last");
    ASSERT_TRUE(cell->content()->attributedText().has_value());
    const auto& draft = *cell->content()->attributedText();
    EXPECT_EQ(draft.string(), "[Draft]unsent /:wx");
    ASSERT_FALSE(draft.runs().empty());
    // Seven is the length of "[Draft]", so the red covers the label and not the unsent text.
    EXPECT_EQ(draft.runs()[0].range.length, 7u);
    EXPECT_EQ(draft.runs()[0].attributes.foregroundColor, oskit::ui::UIColor::redColor());
    oskit::AppFolders::setResourcesFolder({});
    NSStringEmojiReplace::resetFaceMap();
}

TEST_F(ChatCellTest, OneToOneRowsShowTheUsersColourOrTheUsersOwnComputer)
{
    bind("u1", "me", "0", 1);
    EXPECT_EQ(cell->name()->text(), "My Computer");
    // Works on a copy of the conversation. The message ID is the only difference, and it alone
    // turns the row from "My Computer" into a mass-message row with the user's name and a dot.
    auto mass = std::make_shared<XJConversation>(*bind("u1", "me", "0", 1));
    mass->setMessageID("mm1");
    cell->setData(mass);
    EXPECT_EQ(cell->name()->text(), "me") << "the mass-message list shows the user";
    EXPECT_TRUE(cell->showsDot());
    EXPECT_EQ(cell->unread()->frame().size.width, 10);
    EXPECT_EQ(cell->unread()->text(), "");

    // One numeric ID and one with letters, each with the avatar colour expected for it.
    for (const auto& [id, colour] : {std::pair<std::string, std::uint32_t>{"12", 0xFF943E}, {"abc", 0x42D662}}) {
        bind(id, "Zed", "0");
        const auto avatar = cell->icon()->imageForState(oskit::ui::UIControlStateNormal);
        ASSERT_NE(avatar, nullptr);
        // Inside the disc, left of the initial.
        const double scale = avatar->scale();
        EXPECT_EQ(avatar->colorAtPixel(static_cast<int>(6 * scale), static_cast<int>(25 * scale)).rgbHex(), colour) << id;
        EXPECT_FALSE(cell->showsDot());
    }
}

TEST_F(ChatCellTest, AFixedGroupShowsItsTagBesideANameShortenedForIt)
{
    storeGroup("g1", "A group with a very long name indeed, longer than the row", XJGroup::TYPE_FIXGROUP());
    storeGroup("g2", "Plain", 0);
    // The plain group comes first, then the fixed one, then an unknown one, so the tag has to
    // appear and disappear again on the same cell.
    bind("g2", "Plain", "11");
    EXPECT_TRUE(cell->fixedTag()->isHidden());
    bind("g1", "A group with a very long name indeed, longer than the row", "11");
    ASSERT_FALSE(cell->fixedTag()->isHidden());
    const auto name = cell->name()->frame();
    // The sum is 274. The name must stay below it to leave room for the tag, which starts 5 to the
    // right of the name.
    EXPECT_LT(name.size.width, 375 - 70 - 10 - 16 - 5);
    EXPECT_EQ(cell->fixedTag()->frame().origin.x, name.maxX() + 5);
    bind("gx", "Unknown", "11");
    EXPECT_TRUE(cell->fixedTag()->isHidden()) << "a group the store does not know";
}

TEST_F(ChatCellTest, InvitationRowsShowADotOnlyWhileUnreadInvitationsOfTheirKindExist)
{
    ASSERT_TRUE(LoginModel::sharedInstance()->openUserLocalDatabase());
    for (const char* guid : {"m1", "m2"}) {
        MeetingModel meeting;
        meeting.guid = guid;
        meeting.cmdName = "MeetReq";
        ASSERT_TRUE(meeting.insert());
    }
    bind("avmeeting_id", "", "102", 1);
    EXPECT_EQ(cell->name()->text(), "Video Meeting");
    // The dot of an invitation row is checked only after the clock has moved, not straight after
    // the binding.
    advance(10);
    EXPECT_FALSE(cell->unread()->isHidden());
    EXPECT_TRUE(cell->showsDot());

    // The conversation says one unread, but the stored invitations are all of the meeting kind, so
    // this row shows no dot.
    bind("boradcast_id", "", "103", 1);
    EXPECT_EQ(cell->name()->text(), "Video Live");
    advance(10);
    EXPECT_TRUE(cell->unread()->isHidden());

    bind("friendinvited_id", "Bo", "101", 2);
    EXPECT_EQ(cell->name()->text(), "New Friends");
    EXPECT_EQ(cell->unread()->text(), "2");
    EXPECT_EQ(cell->content()->text(), "");
    // Content that cannot be read as XML falls back to the general name. The next binding takes
    // its name from app_name and its preview from title.
    bind("app:1", "not xml", "3", 1);
    EXPECT_EQ(cell->name()->text(), "Bulletin");
    EXPECT_EQ(cell->unread()->text(), "") << "the row's dot keeps no count of the row shown before";
    bind("app:2", "<x><app_data><app_name>Leave</app_name><title>Approved</title></app_data></x>", "3", 1);
    EXPECT_EQ(cell->name()->text(), "Leave");
    EXPECT_EQ(cell->content()->text(), "Approved");
    EXPECT_TRUE(cell->showsDot());
}

}  // namespace
