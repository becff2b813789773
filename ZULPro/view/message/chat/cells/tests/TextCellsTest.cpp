// Text, sign-message and call-record cells, and which menu items each kind offers.
#include <gtest/gtest.h>

#include "ZULPro/view/message/chat/cells/AVChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ConfirmChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TextChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/tests/CellKindFixture.h"
#include "ZULPro/view/message/chat/model/tests/ItemKinds.h"
#include "ZULPro/view/message/resources/ChatCellPictures.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIPasteboard.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

class TextCells : public CellKindFixture {};

// One cell takes an incoming row, then an outgoing one, then changed font settings, so the later
// expectations also show that setMessageFrame replaces what the cell held before.
TEST_F(TextCells, TextSitsOnItsSideInTheChatFontAndCopiesTheWireText)
{
    auto incoming = rowOf(stored<XJNormalMsg>("in", {{TEXT, "hi/:wx"}}));
    auto cell = show<TextChatCell_iPhone>(incoming);
    const auto& label = *cell->label();
    // The wire code /:wx is shown as its bracketed name, while the message keeps the code, which
    // is what copying returns.
    EXPECT_EQ(label.sourceText(), "hi[微笑]");
    // The label starts 20 points in when the avatar is on the left and 10 when it is on the right.
    // layOutText makes the bubble 30 wider than the text, so the other side gets the remaining 10
    // or 20.
    EXPECT_DOUBLE_EQ(label.frame().minX(), incoming->contentF().minX() + 20);
    EXPECT_DOUBLE_EQ(label.frame().minY(), incoming->contentF().minY());
    EXPECT_EQ(label.textColor(), UIColor::blackColor());
    EXPECT_DOUBLE_EQ(label.font().pointSize(), 16);
    const auto measured = ChatCellFrame::sizeForEmojiText("hi/:wx");
    EXPECT_DOUBLE_EQ(label.frame().size.width, measured.width) << "drawn as the row was measured";
    // The width is that of the bare text; the height includes the 20 points the bubble adds, as
    // the label fills the bubble from top to bottom.
    EXPECT_DOUBLE_EQ(label.frame().size.height, measured.height + 20);

    cell->copyMenuClick();
    EXPECT_EQ(UIPasteboard::generalPasteboard().string(), "hi/:wx") << "the text as the message holds it";
    EXPECT_TRUE(raised.empty()) << "the cell copies; the chat screen hears nothing";

    auto outgoing = rowOf(stored<XJNormalMsg>("out", {{TEXT, "hello"}}, false));
    cell->setMessageFrame(outgoing);
    EXPECT_DOUBLE_EQ(cell->label()->frame().minX(), outgoing->contentF().minX() + 10);
    EXPECT_EQ(cell->label()->textColor(), UIColor::whiteColor());
    EXPECT_EQ(cell->label()->sourceText(), "hello");

    // Settings 0 and 2 have sizes of their own. 5 is not a known setting, so chatFontSize gives
    // nothing and the size must return to 16, even straight after the 18.
    for (const auto& [setting, size] : {std::pair{0, 14.0}, {2, 18.0}, {5, 16.0}}) {
        UserConfig::sharedInstance()->setChatFont(setting);
        cell->setMessageFrame(outgoing);
        EXPECT_DOUBLE_EQ(cell->label()->font().pointSize(), size) << "chat font " << setting;
    }
}

TEST_F(TextCells, ASenderChosenLinkOpensOnlyOnceTheUserAgrees)
{
    auto cell = show<TextChatCell_iPhone>(rowOf(stored<XJNormalMsg>("in", {{TEXT, "see www.evil.example/x now"}})));
    ASSERT_FALSE(cell->label()->links().empty());
    // The link text comes straight from the message without a scheme; the address the alert shows
    // and the one opened both have http in front.
    cell->richLabel_didSelectLink_withType(*cell->label(), cell->label()->links().front().text, UIRichLinkType::url);
    oskit::MainQueue::runUntilIdle();
    // The queue has been run until idle, so an opening that was merely delayed would show here
    // too.
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
    auto alert = std::dynamic_pointer_cast<UIAlertController>(controller()->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "http://www.evil.example/x");
    ASSERT_TRUE(UITestDriver::tapText("Open"));
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), std::vector<std::string>{"http://www.evil.example/x"});
}

TEST_F(TextCells, SignMessagePromptsInBothDirectionsAndItsTapCarriesTheRow)
{
    for (const bool incoming : {true, false}) {
        auto record = stored<XJNormalMsg>(incoming ? "in" : "out", {{TEXT, "secret"}}, incoming);
        // Set before rowOf, because the lay-out reads the show type and swaps the content for the
        // prompt.
        record->setFlag(Message::SIGN_MESSAGE_FLAG);
        auto row = rowOf(record);
        ASSERT_EQ(row->message()->showType(), Message::SHOW_UNCONFIRMED_SIGN);
        auto cell = show<ConfirmChatCell_iPhone>(row);
        EXPECT_EQ(cell->label()->sourceText(), "You have a sealed message, click to view");
        EXPECT_DOUBLE_EQ(cell->label()->frame().minX(), row->contentF().minX() + 20);
        EXPECT_EQ(cell->label()->sourceText().find("secret"), std::string::npos);
        // The list still holds the signal of the former pass, so it is emptied for the count of
        // one to be right.
        raised.clear();
        ASSERT_TRUE(UITestDriver::tap(*cell->label()));
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_EQ(raised[0].name, ConfirmChatCell_iPhone::SIGNAL_TEXT_CLICK());
        // The signal carries the layout record itself rather than the message.
        EXPECT_EQ(std::any_cast<std::shared_ptr<ChatCellFrame>>(raised[0].object), row);
    }
}

TEST_F(TextCells, CallRecordShowsItsKindsIconAndSummary)
{
    struct Case {
        std::int32_t type;
        bool incoming;
        const char* image;
        UIEdgeInsets insets;  // with W the button's width, filled below
        UIControlContentHorizontalAlignment alignment;
    };
    for (const Case& c : {Case{XJAttach::TYPE_AV_AUDIO(), false, "av_audio", {10, 10, 10, 30}, UIControlContentHorizontalAlignment::left},
                          Case{XJAttach::TYPE_AV_VIDEO(), true, "av_video", {13, 20, 13, 50}, UIControlContentHorizontalAlignment::center}}) {
        auto row = rowOf(stored<XJNormalMsg>(c.image, {{c.type, "Call 00:42"}}, c.incoming));
        auto cell = show<AVChatCell_iPhone>(row);
        const auto& button = *cell->button();
        EXPECT_EQ(button.titleForState(UIControlStateNormal), "Call 00:42");
        EXPECT_EQ(button.frame(), cell->contentBtn()->frame());
        ASSERT_TRUE(button.imageForState(UIControlStateNormal)) << c.image;
        EXPECT_EQ(button.imageForState(UIControlStateNormal)->size(), ChatCellPictures::pictures().at(c.image).size);
        const double width = button.frame().size.width;
        // insets.right is what gets taken from the width. For audio the right inset is width - 30,
        // which with 10 on the left leaves 20 points for the icon; for video, 20 and width - 50
        // leave 30.
        EXPECT_EQ(button.imageEdgeInsets(), UIEdgeInsetsMake(c.insets.top, c.insets.left, c.insets.bottom, width - c.insets.right));
        EXPECT_EQ(button.contentHorizontalAlignment(), c.alignment);
        EXPECT_EQ(button.titleEdgeInsets(), UIEdgeInsetsMake(0, 15, 0, 0));
        // The icon sits at its left inset inside the bubble, whatever the title's length.
        cell->button()->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(button.imageView()->frame().minX(), c.insets.left) << c.image;
        // The icon may touch the title but not run under it.
        EXPECT_LE(button.imageView()->frame().maxX(), button.titleLabel()->frame().minX()) << c.image;
    }
}

// Every kind's menu against one incoming group message (Reply allowed, Recall not) and one
// outgoing one-to-one message (Recall allowed, Reply not), with and without the file right.
TEST_F(TextCells, EachKindOffersItsOwnMenu)
{
    using Cell = BaseMessageCell_iPhone;
    const std::vector<std::string> actions{Cell::COPY_ACTION,   Cell::FORWARD_ACTION,  Cell::REPLY_ACTION, Cell::DELETE_ACTION,
                                           Cell::RECALL_ACTION, Cell::FAVORITE_ACTION, Cell::MORE_ACTION};
    // Copy Forward Reply Delete Recall Favorite More, for the group row, the own row, and the own
    // row without the file right.
    struct Case {
        // Used in failure messages only.
        const char* kind;
        std::shared_ptr<Cell> cell;
        const char* group;
        const char* own;
        const char* ownNoFiles;
    };
    auto group = rowOf(stored<XJGroupMsg>("g", {{TEXT, "x"}}));
    auto own = rowOf(stored<XJNormalMsg>("o", {{TEXT, "x"}}, false));
    // The cell's class travels in an empty type_identity object, from which the lambda reads it
    // back with decltype; the new cell is handed out as its base class so that one table can hold
    // them all.
    auto make = [&](auto tag) {
        using Kind = typename decltype(tag)::type;
        return std::static_pointer_cast<Cell>(std::make_shared<Kind>(UITableViewCellStyle::defaultStyle, "c"));
    };
    // Read by position: 1101111 for the user's own text means everything but the third action,
    // Reply. The cells have no row yet; the loop below sets one.
    const Case cases[] = {
        {"text", make(std::type_identity<TextChatCell_iPhone>{}), "1111011", "1101111", "1101111"},
        {"picture", make(std::type_identity<PictureChatCell_iPhone>{}), "0111011", "0101111", "0001111"},
        {"video", make(std::type_identity<VideoChatCell_iPhone>{}), "0111011", "0101111", "0001111"},
        {"file", make(std::type_identity<AttachChatCell_iPhone>{}), "0111011", "0101111", "0001111"},
        {"call", make(std::type_identity<AVChatCell_iPhone>{}), "0011000", "0001000", "0001000"},
        {"sign", make(std::type_identity<ConfirmChatCell_iPhone>{}), "0001001", "0001001", "0001001"},
        {"location", make(std::type_identity<LocationChatCell_iPhone>{}), "0111011", "0101111", "0101111"},
        {"application", make(std::type_identity<AppChatCell_iPhone>{}), "0111001", "0101101", "0101101"},
        {"custom", make(std::type_identity<ExtAppChatCell_iPhone>{}), "0111001", "0101101", "0101101"},
        {"mixed", make(std::type_identity<MessageCell_iPhone>{}), "0011011", "0001111", "0001111"},
    };
    // Spells a cell's answers as ones and zeros in the order of actions, so that one comparison
    // covers a whole menu, and checks that pasting is refused.
    auto offered = [&](Cell& cell) {
        std::string bits;
        for (const auto& action : actions) bits += cell.canPerformAction(action) ? '1' : '0';
        EXPECT_FALSE(cell.canPerformAction("pasteMenuClick"));
        return bits;
    };
    // Every kind is asked about the same two text rows, so differences come from the cell's class
    // and not from the content.
    for (const auto& c : cases) {
        // The last pass left the setting at 1, so it is put back for each kind.
        info->setMsg_ace(0);
        c.cell->setMessageFrame(group);
        EXPECT_EQ(offered(*c.cell), c.group) << c.kind << " in a group";
        c.cell->setMessageFrame(own);
        EXPECT_EQ(offered(*c.cell), c.own) << c.kind << " of the user";
        // The row is not set again: the answer has to follow the right as it stands when the menu
        // asks. Pictures, videos and files lose Forward, Recall stays.
        info->setMsg_ace(1);
        EXPECT_EQ(offered(*c.cell), c.ownNoFiles) << c.kind << " without the file right";
    }
}
