// Typing into the chat input as a user does, through the test driver: text, emoticons from the
// board, an @-mention picked for a typed "@", and edits before the mention; the owner receives
// the wire text and the mention items that go with it.
#include "ChatInputFixture.h"
#include "IMSDK/model/XJAtSharpHelper.h"

namespace {

using Piece = InputTextAttachCache::Piece;
using oskit::ui::UITestDriver;

class ChatInputTyping : public ChatInputFixture {
protected:
    void SetUp() override
    {
        ChatInputFixture::SetUp();
        makePanel();
        ASSERT_TRUE(UITestDriver::tap(*field().internalTextView()));
        ASSERT_TRUE(field().isFirstResponder());
    }

    // The displayed position of the caret.
    std::size_t caret() { return field().selectedRange().location; }
    void caretAt(std::size_t position) { field().setSelectedRange({position, 0}); }
    void tapEmoticonBoardFace(long number)
    {
        if (!panel->mExpressionButton()->isSelected()) {
            ASSERT_TRUE(UITestDriver::tap(*panel->mExpressionButton()));
        }
        board->tapFace(number);
    }
    void backToKeyboard() { ASSERT_TRUE(UITestDriver::tap(*field().internalTextView())); }
};

TEST_F(ChatInputTyping, EmoticonsMentionAndEditsBeforeItGiveTheExactWireTextAndItems)
{
    ASSERT_TRUE(UITestDriver::typeText("Hi "));
    tapEmoticonBoardFace(0);  // [微笑]
    backToKeyboard();
    ASSERT_TRUE(UITestDriver::typeText(" @"));
    ASSERT_TRUE(owner->tracker.insertMention(field(), caret() - 1, "bob", "u2"));
    ASSERT_TRUE(UITestDriver::typeText("see you"));
    EXPECT_EQ(realText(), "Hi /:wx @bob see you");

    // Edits before the mention: a "#" at the start, an emoticon from the board, an "@" whose
    // member choice is dropped.
    caretAt(0);
    ASSERT_TRUE(UITestDriver::typeText("#"));
    caretAt(4);
    tapEmoticonBoardFace(14);  // [囧], seven characters on the wire
    backToKeyboard();
    caretAt(1);
    ASSERT_TRUE(UITestDriver::typeText("@"));
    EXPECT_EQ(realText(), "#@Hi /:jiong/:wx @bob see you");
    ASSERT_EQ(owner->tracker.cache()->itemCount(), 1u);
    EXPECT_EQ(owner->tracker.cache()->items()[0]->range, (oskit::ui::NSRange{17, 5}));

    // Return sends; the return key adds no line break.
    ASSERT_TRUE(UITestDriver::pressReturn());
    ASSERT_EQ(owner->sentTexts, (std::vector<std::string>{"#@Hi /:jiong/:wx @bob see you"}));
    EXPECT_EQ(owner->sentPieces[0], (std::vector<Piece>{{false, "#@Hi /:jiong/:wx "}, {true, "u2;bob"}, {false, "see you"}}));
    EXPECT_EQ(realText(), "");
    EXPECT_EQ(owner->tracker.cache()->itemCount(), 0u);

    // The pieces as the message content carries them.
    auto helper = XJAtSharpHelper::init();
    for (const Piece& piece : owner->sentPieces[0]) {
        if (piece.isMention) {
            helper->addIMXTFAT(piece.text);
        } else {
            helper->addIMXTFText(piece.text);
        }
    }
    helper->initXtfMgr();
    const auto xtf = helper->getXtfString().value_or("");
    EXPECT_NE(xtf.find("<at>u2;bob</at>"), std::string::npos) << xtf;
    EXPECT_NE(xtf.find("see you"), std::string::npos) << xtf;
}

TEST_F(ChatInputTyping, BackspaceBehindAMentionDeletesItWholeAndTheCaretStaysOutOfIt)
{
    ASSERT_TRUE(UITestDriver::typeText("a "));
    tapEmoticonBoardFace(1);  // [大笑]
    backToKeyboard();
    ASSERT_TRUE(UITestDriver::typeText("@"));
    ASSERT_TRUE(owner->tracker.insertMention(field(), 3, "amy", "u9"));
    ASSERT_TRUE(UITestDriver::typeText("ok"));
    EXPECT_EQ(realText(), "a /:dx@amy ok");

    caretAt(4);  // inside "@amy ", nearer its start: to the "@"
    EXPECT_EQ(caret(), 3u);
    caretAt(5);  // nearer its end
    EXPECT_EQ(caret(), 8u);

    ASSERT_TRUE(UITestDriver::deleteBackward());
    EXPECT_EQ(realText(), "a /:dxok");
    EXPECT_EQ(caret(), 3u);  // right behind the emoticon, inside the text
    EXPECT_EQ(owner->tracker.cache()->itemCount(), 0u);

    // The emoticon goes as one character; typed names go out as codes.
    ASSERT_TRUE(UITestDriver::deleteBackward());
    EXPECT_EQ(realText(), "a ok");
    ASSERT_TRUE(UITestDriver::typeText("[OK]"));
    EXPECT_EQ(realText(), "a /:okok");
}

TEST_F(ChatInputTyping, WholeGroupMentionAndTheBoardsDeleteKey)
{
    ASSERT_TRUE(UITestDriver::typeText("@"));
    ASSERT_TRUE(owner->tracker.insertMention(field(), 0, InputMentionTracker::ALL_MEMBERS_NAME, std::nullopt));
    EXPECT_FALSE(owner->tracker.insertMention(field(), 0, "bob", "u2"));  // that "@" is the mention's own
    tapEmoticonBoardFace(57);  // [音乐]
    EXPECT_EQ(realText(), "@全体成员 /:yy");
    board->tapDelete();
    EXPECT_EQ(realText(), "@全体成员 ");
    board->tapDelete();  // right behind the mention: all of it
    EXPECT_EQ(realText(), "");
    board->tapDelete();  // nothing left: nothing asked
    panel->sendText();   // an empty field sends nothing
    EXPECT_TRUE(owner->sentTexts.empty());

    backToKeyboard();
    ASSERT_TRUE(UITestDriver::typeText("@"));
    ASSERT_TRUE(owner->tracker.insertMention(field(), 0, InputMentionTracker::ALL_MEMBERS_NAME, std::nullopt));
    ASSERT_TRUE(UITestDriver::typeText("meet"));
    const auto item = owner->tracker.cache()->item("全体成员 ");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->uid.has_value());
    panel->sendText();
    EXPECT_EQ(owner->sentPieces.back(), (std::vector<Piece>{{true, "00000000;全体成员"}, {false, "meet"}}));
}

TEST_F(ChatInputTyping, BlankTextIsNotSentAndAQuoteGoesWithTheSend)
{
    ASSERT_TRUE(UITestDriver::typeText("  "));
    ASSERT_TRUE(UITestDriver::pressReturn());
    ASSERT_TRUE(UITestDriver::typeText("\n"));
    EXPECT_TRUE(owner->sentTexts.empty());
    EXPECT_EQ(realText(), "  ");

    field().setText("");
    auto quoted = std::make_shared<XJMessage>();
    quoted->setId("m1");
    quoted->setFromName("Bob");
    quoted->setSubject("");
    panel->toolBar()->setReplyMsg(quoted);
    EXPECT_EQ(field().tipString(), "Bob");  // an empty subject: the sender's name
    caretAt(0);
    ASSERT_TRUE(UITestDriver::deleteBackward());  // at the very start: the quote goes, nothing else
    EXPECT_FALSE(panel->toolBar()->replyMsg());
    panel->toolBar()->setReplyMsg(quoted);
    ASSERT_TRUE(UITestDriver::typeText("yes"));
    ASSERT_TRUE(UITestDriver::pressReturn());
    EXPECT_EQ(owner->replyAtSend, (std::vector<std::string>{"m1"}));  // still set while the owner is told
    EXPECT_FALSE(panel->toolBar()->replyMsg());
    EXPECT_FALSE(field().tipString().value_or("").size());
}

}  // namespace
