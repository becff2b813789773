/*
 * Builds chat rows from stored messages and checks the geometry and texts that ChatCellFrame
 * derives from them. The usual path is a record and its items written to the account store, a
 * Message derived from that record, and a ChatCellFrame given the model, whose frames are then
 * compared with sums of fixed margins and measured text. Expected text sizes come from the same
 * measuring helpers the app offers, so the tests pin the margins and rules around a text, not the
 * metrics of a font. Screen width and chat font are shared state, which is why the fixture sets
 * both before each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ZULPro/common/UserConfig.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "ZULPro/view/message/chat/model/tests/ChatModelFixture.h"
#include "ZULPro/view/message/chat/model/tests/ItemKinds.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UIFont.h"

using oskit::ui::CGRect;
using oskit::ui::CGRectMake;
using Kind = ChatCellFrame::Piece::Kind;

namespace {

// The four numbers are compared one by one with EXPECT, so a wrong origin does not hide a wrong
// size. An expected value of {} stands for the all-zero rectangle of a part the row does not show.
void expectRect(const CGRect& actual, const CGRect& expected)
{
    EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
    EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
    EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
    EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

}  // namespace

class LayoutRecord : public ChatModelFixture {
protected:
    void SetUp() override
    {
        ChatModelFixture::SetUp();
        // The font chosen last stays in force beyond the setting itself, as the test with setting
        // 7 shows, so each test has to start from a known one.
        UserConfig::sharedInstance()->setChatFont(1);
    }

    // Whether the time line shows is set before the message, since the tests read the frames
    // straight after setMessage and the time line pushes everything else down. The items are not
    // passed along: the model finds them in the store by the record's id.
    std::shared_ptr<ChatCellFrame> rowOf(const std::shared_ptr<XJMessage>& record, bool showTime = false)
    {
        auto model = std::make_shared<Message>();
        model->setMsg(record);
        auto row = ChatCellFrame::init();
        row->setShowTime(showTime);
        row->setMessage(model);
        return row;
    }

    static oskit::ui::CGSize textSize(const std::string& text) { return ChatCellFrame::sizeForEmojiText(text); }
};

TEST_F(LayoutRecord, TextRowsPlaceAvatarBubbleTimeAndSender)
{
    const auto size = textSize("hello");
    // With a zero width the sums below could hold without any text having been measured, so the
    // test stops here in that case.
    ASSERT_GT(size.width, 0);

    auto incoming = rowOf(stored<XJNormalMsg>("in", {{TEXT, "hello"}}));
    expectRect(incoming->iconF(), CGRectMake(10, 10, 36, 36));
    // The bubble starts 5 points right of the avatar: 10 + 36 + 5 = 51. It adds 30 points to the
    // text's width and 20 to its height.
    expectRect(incoming->contentF(), CGRectMake(51, 10, size.width + 30, size.height + 20));
    // The row ends 10 points below whichever reaches lower, the bubble or the avatar, whose bottom
    // is at 10 + 36 = 46.
    EXPECT_DOUBLE_EQ(incoming->cellHeight(), std::max(10 + size.height + 20, 46.0) + 10);
    expectRect(incoming->timeF(), {});
    expectRect(incoming->nameF(), {});

    auto outgoing = rowOf(stored<XJNormalMsg>("out", {{TEXT, "hello"}}, false));
    // An outgoing row is mirrored: the avatar begins at 375 - 10 - 36 = 329 and the bubble ends 5
    // points before it, at 324.
    EXPECT_DOUBLE_EQ(outgoing->iconF().minX(), 329);
    EXPECT_DOUBLE_EQ(outgoing->contentF().maxX(), 324);

    auto timed = rowOf(stored<XJNormalMsg>("timed", {{TEXT, "hello"}}), true);
    const auto time = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
        timed->message()->time(), oskit::ui::UIFont::systemFontOfSize(13), {375, 20});
    expectRect(timed->timeF(), CGRectMake((375 - time.width) / 2, 10, time.width + 15, time.height + 10));
    // The time box is the label's height plus 10 and has a gap of 10 points above and below it, so
    // avatar and bubble both move down by time.height + 20.
    EXPECT_DOUBLE_EQ(timed->iconF().minY(), 10 + time.height + 10 + 10);
    EXPECT_DOUBLE_EQ(timed->contentF().minY(), timed->iconF().minY());

    auto group = rowOf(stored<XJGroupMsg>("g-in", {{TEXT, "hello"}}));
    expectRect(group->nameF(), CGRectMake(51, 10, 100, 12));
    // An incoming group row puts the sender's name above the bubble: 10 + 12 for the name and 3
    // points of gap give 25, which makes the row 15 points higher than the one-to-one row. An
    // outgoing group row has no name and keeps its bubble at 10.
    EXPECT_DOUBLE_EQ(group->contentF().minY(), 25);
    EXPECT_DOUBLE_EQ(group->cellHeight(), incoming->cellHeight() + 15);
    auto groupOut = rowOf(stored<XJGroupMsg>("g-out", {{TEXT, "hello"}}, false));
    expectRect(groupOut->nameF(), {});
    EXPECT_DOUBLE_EQ(groupOut->contentF().minY(), 10);
}

TEST_F(LayoutRecord, BubbleWidthAndVideoHeightFollowTheScreen)
{
    struct Screen {
        double width, bubble, video;
    };
    // In all three cases the video height is 0.8875 of the bubble width, for example 235 × 0.8875
    // = 208.5625 on the 375 point screen.
    for (const auto& screen : {Screen{320, 207, 183.7125}, Screen{375, 235, 208.5625}, Screen{414, 274, 243.175}}) {
        SCOPED_TRACE(screen.width);
        oskit::ui::UIScreen::mainScreen().setSize({screen.width, 667}, 2);
        EXPECT_DOUBLE_EQ(MultimediaManager::maxBubbleWidth(), screen.bubble);
        // The id contains the screen width, so each pass stores its own message and finds only its
        // own item.
        auto row = rowOf(stored<XJNormalMsg>("v" + std::to_string(int(screen.width)), {{XJAttach::TYPE_VIDEO(), "v.mp4"}}));
        EXPECT_NEAR(row->contentF().size.height, screen.video + 4, 1e-9);
        // A video takes half the bubble width plus 10 points: 235 × 0.5 + 10 = 127.5 on the 375
        // point screen.
        EXPECT_DOUBLE_EQ(row->contentF().size.width, screen.bubble * 0.5 + 10);
    }
}

TEST_F(LayoutRecord, ChatFontSettingDecidesTheMeasuredSize)
{
    const std::string text = "short words";
    UserConfig::sharedInstance()->setChatFont(0);
    const auto small = textSize(text);
    // Setting 7 selects no size of its own: the font in force stays. It therefore measures like
    // setting 0 here and like setting 2 further down.
    UserConfig::sharedInstance()->setChatFont(7);
    EXPECT_DOUBLE_EQ(textSize(text).width, small.width);
    UserConfig::sharedInstance()->setChatFont(2);
    const auto large = textSize(text);
    EXPECT_GT(large.width, small.width);
    UserConfig::sharedInstance()->setChatFont(7);
    EXPECT_DOUBLE_EQ(textSize(text).width, large.width);
}

TEST_F(LayoutRecord, PokeAndSealedMessagesShowTheirOwnText)
{
    auto poke = stored<XJNormalMsg>("p1", {});
    // The message has no items, so the shown text comes from the record's content. Only the exact
    // text "::SHAKE" turns into the notice with the sender's name; "::Shake it" below is shown as
    // written.
    poke->setContent("::SHAKE");
    EXPECT_EQ(rowOf(poke)->message()->content(), "Gus sent you a shake");
    auto words = stored<XJNormalMsg>("p2", {});
    words->setContent("::Shake it");
    EXPECT_EQ(rowOf(words)->message()->content(), "::Shake it");

    auto sealed = stored<XJNormalMsg>("s1", {{TEXT, "secret"}});
    // The flag is set on the record after it was inserted, and the model still sees it because it
    // is built from this very object.
    sealed->setFlag(Message::SIGN_MESSAGE_FLAG);
    auto row = rowOf(sealed);
    EXPECT_EQ(row->message()->content(), "You have a sealed message, click to view");
    // The recorder starts after the row is built, so the single notice counted below comes from
    // the confirmation.
    oskit::NotificationRecorder down(ChatCellFrame::DOWN_OK());
    row->setConfirmMessageRead();
    EXPECT_EQ(row->message()->content(), "secret");
    EXPECT_EQ(down.count(ChatCellFrame::DOWN_OK()), 1u);
}

// The pieces of a bubble lie one below the other from 2 points under its top and fill it to 2
// points above its bottom: the cells place their views on them, so no two items overlap.
TEST_F(LayoutRecord, MixedRowsStackTheirPiecesWithinTheBubble)
{
    const double bubble = MultimediaManager::maxBubbleWidth();
    // The voice item's file exists but holds no playable sound. In a mixed row the item is still
    // expected as an ordinary card 95 points high.
    transfertest::writeFile(oskit::AppFolders::documents() / "v.m4a", "not really sound");
    const auto first = textSize("first");
    const auto second = textSize("second @Ann ");
    // Seven items give six pieces, because the mention joins the text directly before it into
    // "second @Ann ". The location between the two texts keeps them apart.
    auto row = rowOf(stored<XJNormalMsg>("mix", {{TEXT, "first"},
                                                 {XJAttach::TYPE_LOCATION(), "1;2;street;place"},
                                                 {TEXT, "second "},
                                                 {XJAttach::TYPE_AT(), "u1;Ann"},
                                                 {XJAttach::TYPE_VOICE(), "v.m4a", "v.m4a", 1},
                                                 {XJAttach::TYPE_VIDEO(), "v.mp4"},
                                                 {XJAttach::TYPE_AV_AUDIO(), "Call 01:00"}}));
    const auto& pieces = row->pieces();
    ASSERT_EQ(pieces.size(), 6u);
    const std::vector<Kind> kinds = {Kind::text, Kind::card, Kind::text, Kind::card, Kind::card, Kind::card};
    // A text piece made of several items carries the index of the last one: items 2 and 3 become
    // one piece with index 3.
    const std::vector<std::size_t> items = {0, 1, 3, 4, 5, 6};
    double y = row->contentF().minY() + 2;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].kind, kinds[i]);
        EXPECT_EQ(pieces[i].itemIndex, items[i]);
        EXPECT_DOUBLE_EQ(pieces[i].frame.minY(), y);
        EXPECT_LE(pieces[i].frame.maxX(), row->contentF().maxX());
        // The next piece must start exactly where this one ends, so a gap fails the test just as
        // an overlap does.
        y = pieces[i].frame.maxY();
    }
    EXPECT_DOUBLE_EQ(y + 2, row->contentF().maxY());
    EXPECT_EQ(pieces[2].text, "second @Ann ");
    EXPECT_DOUBLE_EQ(pieces[0].frame.size.height, first.height + 20);
    EXPECT_DOUBLE_EQ(pieces[2].frame.size.height, second.height + 20);
    EXPECT_DOUBLE_EQ(pieces[1].frame.size.height, 95);
    // Two text pieces of text height + 20, four cards of 95 and the 2 points at top and bottom add
    // up to the bubble's height.
    EXPECT_DOUBLE_EQ(row->contentF().size.height, first.height + 20 + second.height + 20 + 4 * 95 + 4);
    EXPECT_DOUBLE_EQ(row->contentF().size.width, bubble + 10);
    // A text is inset 10 points further than a card: 20 points from the bubble's left edge against
    // 10.
    EXPECT_DOUBLE_EQ(pieces[0].frame.minX(), row->contentF().minX() + 20);
    EXPECT_DOUBLE_EQ(pieces[1].frame.minX(), row->contentF().minX() + 10);
}

TEST_F(LayoutRecord, SingleItemRowsReserveTheirKindsSize)
{
    const double bubble = MultimediaManager::maxBubbleWidth();
    for (auto type : {XJAttach::TYPE_LOCATION(), XJAttach::TYPE_APP(), XJAttach::TYPE_CUSTOM(), XJAttach::TYPE_FILE()}) {
        SCOPED_TRACE(type);
        auto row = rowOf(stored<XJNormalMsg>("card" + std::to_string(type), {{type, "a.pdf"}}));
        EXPECT_DOUBLE_EQ(row->contentF().size.height, 95 + 4);
        EXPECT_DOUBLE_EQ(row->contentF().size.width, bubble + 10);
        // The row's height is the card's 95 plus 20, which is 115; the 4 extra points of the
        // bubble's height are not part of this sum.
        EXPECT_DOUBLE_EQ(row->cellHeight(), 20 + 95.0);
    }
    auto call = rowOf(stored<XJNormalMsg>("call", {{XJAttach::TYPE_AV_VIDEO(), "Video call 00:10"}}));
    const auto name = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
        std::string("Video call 00:10"), oskit::ui::UIFont::systemFontOfSize(15), {bubble, 30});
    // A call row is as wide as its name at size 15 plus 70 points, so it does not take the full
    // bubble width a card does.
    EXPECT_DOUBLE_EQ(call->contentF().size.width, name.width + 70);
    EXPECT_DOUBLE_EQ(call->contentF().size.height, 44);
    EXPECT_DOUBLE_EQ(call->cellHeight(), 66);  // the avatar's bottom + 20
}

TEST_F(LayoutRecord, ReplyQuotesTheStoredMessageOrTheItemsOwnFields)
{
    const double bubble = MultimediaManager::maxBubbleWidth();
    auto quoted = stored<XJGroupMsg>("q1", {{TEXT, "original"}});
    auto known = rowOf(stored<XJGroupMsg>("r1", {{XJAttach::TYPE_REPLY(), "q1;Gus"}, {TEXT, "answer"}}));
    Message quotedModel;
    quotedModel.setMsg(quoted);
    // When the quoted message is in the store, the quote shows its sender and time and, on a
    // second line, its subject. The item text "original" does not appear.
    EXPECT_EQ(known->rMsgString(), "Gus " + quotedModel.time().value_or("") + "\nsubject of q1");
    EXPECT_DOUBLE_EQ(known->rMsgSize().width, bubble - 20);
    EXPECT_GE(known->rMsgSize().height, 24);
    EXPECT_EQ(known->pieces().front().kind, Kind::reply);

    auto plain = rowOf(stored<XJGroupMsg>("r2", {{XJAttach::TYPE_REPLY(), "gone;Bob;more"}, {TEXT, "x"}}));
    // For an id the store does not know, the first two fields of the item's name are shown on two
    // lines and the third is dropped.
    EXPECT_EQ(plain->rMsgString(), "gone\nBob");
    auto bare = rowOf(stored<XJGroupMsg>("r3", {{XJAttach::TYPE_REPLY(), "gone"}, {TEXT, "x"}}));
    // A name without a second field gives an empty quote, which still keeps the minimum height of
    // 24 points.
    EXPECT_EQ(bare->rMsgString(), "");
    EXPECT_DOUBLE_EQ(bare->rMsgSize().height, 24);
}

TEST_F(LayoutRecord, TipRowsAreCentredAndWrapWithinTheBubbleWidth)
{
    auto row = ChatCellFrame::init();
    row->setTip("Ann joined the group");
    // The height limit of 1e30 leaves the text free to wrap into as many lines as it needs; only
    // the width is bounded, by the 235 points of the bubble on this screen.
    const auto size = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
        std::string("Ann joined the group"), oskit::ui::UIFont::systemFontOfSize(14), {235, 1e30});
    expectRect(row->tipF(), CGRectMake((375 - size.width) / 2, 10, size.width + 15, size.height + 10));
    // The height is made of 10 points above the box, the box of text height + 10, and 10 points
    // below it.
    EXPECT_DOUBLE_EQ(row->cellHeight(), size.height + 30);
    EXPECT_TRUE(row->isTipRow());

    auto longTip = ChatCellFrame::init();
    longTip->setTip(std::string(200, 'w'));
    // The text wraps at 235 points and the box adds 15, so even 200 letters stay within 250 and
    // the row grows in height instead.
    EXPECT_LE(longTip->tipF().size.width, 235 + 15);
    EXPECT_GT(longTip->cellHeight(), row->cellHeight());
}

TEST_F(LayoutRecord, VoiceRowsShowTheClipsRoundedSeconds)
{
    struct Clip {
        const char* seconds;
        const char* shown;
    };
    int n = 0;
    // The two lengths lie on either side of the half second: 9.6 is rounded up to 10 and 9.4 down
    // to 9.
    for (const auto& clip : {Clip{"9.6", "10\""}, Clip{"9.4", "9\""}}) {
        SCOPED_TRACE(clip.seconds);
        const std::string name = "clip" + std::to_string(n++) + ".m4a";
        const auto path = oskit::AppFolders::documents() / name;
        // The seconds are read from a real clip, so this test needs the ffmpeg tool and stops here
        // when the command fails.
        ASSERT_EQ(transfertest::shell("ffmpeg -v quiet -y -f lavfi -i sine=frequency=440:duration=" +
                                      std::string(clip.seconds) + " -ac 1 -ar 11025 -c:a aac '" + path.string() + "'"),
                  0);
        auto row = rowOf(stored<XJNormalMsg>("voice" + name, {{XJAttach::TYPE_VOICE(), name, name, 1}}));
        const auto label = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
            std::string(clip.shown), oskit::ui::UIFont::systemFontOfSize(14), {50, 30});
        // The width depends on the measured seconds label, so the expected label has to be the
        // rounded one for the sum to hold.
        EXPECT_DOUBLE_EQ(row->contentF().size.width, label.width + 65);
        EXPECT_DOUBLE_EQ(row->contentF().size.height, 44);
        EXPECT_EQ(row->pieces().front().kind, Kind::voice);
    }
}
