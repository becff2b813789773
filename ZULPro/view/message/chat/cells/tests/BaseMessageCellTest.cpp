/*
 * Exercises the base message cell as the chat screen would: a stored record becomes a row, the row
 * is given to a cell in the fixture's window, and the checks read the cell's views back. Touches
 * go through UITestDriver, and signals are caught at the window by listen(), which has to run
 * before the first touch that counts. Most checks hand several rows to one cell in turn, so they
 * also prove that nothing of the previous row stays behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/tests/MessageCellFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {

// A cell kind as the chat screen has them: it offers some menu items.
class OfferingCell : public BaseMessageCell_iPhone {
    // Gives the cell a class name of its own, which shows up in the full names of its signals,
    // such as signal.OfferingCell.SIGNAL_REPLY.
    OSKIT_CLASS(OfferingCell, BaseMessageCell_iPhone)

public:
    using BaseMessageCell_iPhone::BaseMessageCell_iPhone;
    bool canPerformAction(const std::string& action) const override
    {
        // Delete is offered for every row, while Recall and Reply follow the base cell's own
        // rules, so the visible menu titles reveal those rules.
        return action == DELETE_ACTION || (action == RECALL_ACTION && canRevokeMessage()) ||
               (action == REPLY_ACTION && canReply());
    }
};

std::uint32_t colourOf(const std::shared_ptr<UIImage>& image)
{
    // One corner pixel is enough to tell the fixture's plain boxes apart. No image gives 0, which
    // fails against the non-zero colours expected here.
    return image ? image->colorAtPixel(0, 0).rgbHex() : 0;
}

}  // namespace

class BaseMessageCell : public MessageCellFixture {
protected:
    // Every signal of the base cell's names that reaches the window, with what it carried.
    void listen()
    {
        for (const char* name : {BaseMessageCell_iPhone::SIGNAL_STATUSCLICK, BaseMessageCell_iPhone::SIGNAL_ICONCLICK,
                                 BaseMessageCell_iPhone::SIGNAL_ATUSER, BaseMessageCell_iPhone::SIGNAL_DELETEMENU,
                                 BaseMessageCell_iPhone::SIGNAL_UNDOMENU, BaseMessageCell_iPhone::SIGNAL_REPLY}) {
            window->handleUISignal("BaseMessageCell_iPhone", name, [this](UISignal& signal) {
                heard.push_back(signal.fullName());
                // The pointer form of any_cast gives null for another type instead of throwing, so
                // a signal with a different object is still heard but adds nothing to carried.
                if (const auto* record = std::any_cast<std::shared_ptr<XJMessage>>(&signal.object()))
                    carried.push_back(*record);
            });
        }
    }

    std::shared_ptr<XJNormalMsg> outgoing(const std::string& id, std::int64_t state)
    {
        // The last argument makes the record outgoing; the status is set afterwards, before a row
        // is built from it.
        auto record = stored<XJNormalMsg>(id, {{XJAttach::TYPE_TEXT(), "hello"}}, false);
        record->setStatus(state);
        return record;
    }

    std::vector<std::string> heard;
    std::vector<std::shared_ptr<XJMessage>> carried;
};

TEST_F(BaseMessageCell, FailedMarkResendsOnceAndOtherStatesShowTheirMark)
{
    listen();
    auto cell = show<BaseMessageCell_iPhone>(rowOf(outgoing("f1", XJMessage::MSG_STATUS_SENDFAILED())));
    const auto bubble = cell->messageFrame()->contentF();
    // The mark is 30 points square, ends 5 points left of the bubble and reaches 5 below it: with
    // minX 100 and maxY 60 it spans 65 to 95 across and 35 to 65 down.
    EXPECT_EQ(cell->statusBtn()->frame(), CGRectMake(bubble.minX() - 35, bubble.maxY() - 25, 30, 30));
    EXPECT_FALSE(cell->statusBtn()->isHidden());
    EXPECT_EQ(colourOf(cell->statusBtn()->imageForState(UIControlStateNormal)), 0xE02020u);
    EXPECT_FALSE(cell->indicator()->isAnimating());

    // The first tap puts the record back to the default status at once, swaps the failed picture
    // for the spinner and raises the signal.
    ASSERT_TRUE(UITestDriver::tap(*cell->statusBtn()));
    EXPECT_TRUE(cell->indicator()->isAnimating());
    EXPECT_FALSE(cell->statusBtn()->imageForState(UIControlStateNormal));
    EXPECT_EQ(cell->getCellMsg()->status(), XJMessage::MSG_STATUS_DEFAULT());
    // Whether this tap lands is left unchecked; what matters is that heard still has a single
    // entry, so a double tap cannot send twice.
    UITestDriver::tap(*cell->statusBtn());
    EXPECT_EQ(heard, std::vector<std::string>{"signal.BaseMessageCell_iPhone.SIGNAL_STATUSCLICK"});

    // What a row in one state has to show: the word in the mark, the mark's width (the least width
    // when there is a word) and whether the spinner runs.
    struct State {
        std::int64_t state;
        bool chatToSelf;
        const char* mark;
        double width;
        bool spinner;
    };
    // Only a sent message to someone else reads "Unread". A chat with oneself keeps the width of
    // 43 but has no word, and the default status is the one that spins.
    for (const auto& s : {State{XJMessage::MSG_STATUS_SENDOK(), false, "Unread", 43, false},
                          State{XJMessage::MSG_STATUS_SENDOK(), true, "", 43, false},
                          State{XJMessage::MSG_STATUS_SENDACKED(), false, "", 30, false},
                          State{XJMessage::MSG_STATUS_RECEIVEACKED(), false, "", 30, false},
                          State{XJMessage::MSG_STATUS_DEFAULT(), false, "", 30, true}}) {
        SCOPED_TRACE(std::to_string(s.state) + (s.chatToSelf ? " to self" : ""));
        auto row = rowOf(outgoing("s" + std::to_string(s.state), s.state));
        // Set before the row reaches the cell, which chooses the mark in setMessageFrame.
        row->message()->setIsChatToSelf(s.chatToSelf);
        cell->setMessageFrame(row);
        const auto frame = row->contentF();
        EXPECT_EQ(cell->statusBtn()->currentTitle(), s.mark);
        // The mark ends 5 points left of the bubble; a word wider than the mark widens it to
        // the left and is shown whole.
        const auto mark = cell->statusBtn()->frame();
        EXPECT_DOUBLE_EQ(mark.maxX(), frame.minX() - 5);
        if (s.mark[0] == '\0') {
            EXPECT_DOUBLE_EQ(mark.size.width, s.width);
        } else {
            // The word's own width depends on the font, so 43 is a lower bound here and the label
            // is compared with the size it asks for.
            EXPECT_GE(mark.size.width, s.width);
            cell->statusBtn()->layoutIfNeeded();
            EXPECT_GE(cell->statusBtn()->titleLabel()->frame().size.width,
                      cell->statusBtn()->titleLabel()->sizeThatFits({}).width);
        }
        EXPECT_FALSE(cell->statusBtn()->imageForState(UIControlStateNormal));
        EXPECT_EQ(cell->indicator()->isAnimating(), s.spinner);
    }
    cell->setMessageFrame(rowOf(outgoing("s1b", XJMessage::MSG_STATUS_SENDOK())));
    EXPECT_EQ(cell->statusBtn()->titleColorForState(UIControlStateNormal).rgbHex(), 0x38ADDFu);
}

TEST_F(BaseMessageCell, GroupRowsShowSpinnerFailedMarkAndTheSendersNick)
{
    // A group row differs from a one-to-one row: its status button stays hidden while sending and
    // after sending, and appears only for a failure.
    auto sending = stored<XJGroupMsg>("g0", {{XJAttach::TYPE_TEXT(), "hi"}}, false);
    sending->setStatus(XJMessage::MSG_STATUS_DEFAULT());
    auto cell = show<BaseMessageCell_iPhone>(rowOf(sending));
    EXPECT_TRUE(cell->indicator()->isAnimating());
    EXPECT_TRUE(cell->statusBtn()->isHidden());

    sending->setStatus(XJMessage::MSG_STATUS_SENDOK());
    // The same record is wrapped in a new row after each status change, and the reused cell has to
    // drop the spinner or mark it had.
    cell->setMessageFrame(rowOf(sending));
    EXPECT_FALSE(cell->indicator()->isAnimating());
    EXPECT_TRUE(cell->statusBtn()->isHidden());

    sending->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
    cell->setMessageFrame(rowOf(sending));
    EXPECT_FALSE(cell->statusBtn()->isHidden());
    EXPECT_EQ(colourOf(cell->statusBtn()->imageForState(UIControlStateNormal)), 0xE02020u);

    auto incoming = rowOf(stored<XJGroupMsg>("g1", {{XJAttach::TYPE_TEXT(), "hi"}}), false, "Gussie");
    cell->setMessageFrame(incoming);
    EXPECT_EQ(cell->nameLabel()->text(), "Gussie");
    EXPECT_EQ(cell->nameLabel()->frame(), incoming->nameF());
    EXPECT_TRUE(cell->statusBtn()->isHidden());
    // A one-to-one row gets the same nick but must leave the name label without a frame, even
    // though the cell has just shown a group row.
    cell->setMessageFrame(rowOf(stored<XJNormalMsg>("n1", {{XJAttach::TYPE_TEXT(), "hi"}}), false, "Gussie"));
    EXPECT_EQ(cell->nameLabel()->frame(), CGRect{});
}

TEST_F(BaseMessageCell, AvatarBubbleAndSignBadgeFollowTheRow)
{
    auto sign = stored<XJNormalMsg>("sg", {{XJAttach::TYPE_TEXT(), "read me"}}, false);
    // The flag and the extra data "1" are both set before the row is built; the record without
    // them at the end shows no badge.
    sign->setFlag(Message::SIGN_MESSAGE_FLAG);
    sign->setExtData("1");
    auto cell = show<BaseMessageCell_iPhone>(rowOf(sign));
    auto bubble = cell->messageFrame()->contentF();
    EXPECT_FALSE(cell->confirmLabel()->isHidden());
    EXPECT_EQ(cell->confirmLabel()->text(), "Sign");
    // The badge sits on the bubble's free side with a gap of 5: left of an outgoing bubble, right
    // of an incoming one.
    EXPECT_DOUBLE_EQ(cell->confirmLabel()->frame().maxX(), bubble.minX() - 5);
    EXPECT_DOUBLE_EQ(cell->confirmLabel()->frame().minY(), bubble.minY() + 3);
    EXPECT_EQ(colourOf(cell->contentBtn()->image()), 0x1B6ACDu);
    EXPECT_EQ(cell->iconView()->frame(), cell->messageFrame()->iconF());
    EXPECT_DOUBLE_EQ(cell->iconView()->layer().cornerRadius, 18);

    auto incomingSign = stored<XJNormalMsg>("sg2", {{XJAttach::TYPE_TEXT(), "read me"}});
    incomingSign->setFlag(Message::SIGN_MESSAGE_FLAG);
    incomingSign->setExtData("1");
    cell->setMessageFrame(rowOf(incomingSign));
    bubble = cell->messageFrame()->contentF();
    EXPECT_DOUBLE_EQ(cell->confirmLabel()->frame().minX(), bubble.maxX() + 5);
    EXPECT_EQ(colourOf(cell->contentBtn()->image()), 0xFFFFFEu);
    // The initials disc of the sender, in the colour of the id "u7" (not a number).
    const auto avatar = cell->iconView()->imageForState(UIControlStateNormal);
    ASSERT_TRUE(avatar);
    // Sampled at half the width and close to the top, because the corners of the picture lie
    // outside the disc.
    EXPECT_EQ(avatar->colorAtPixel(avatar->pixelWidth() / 2, 4).rgbHex(), 0x42D662u);

    cell->setMessageFrame(rowOf(stored<XJNormalMsg>("plain", {{XJAttach::TYPE_TEXT(), "x"}})));
    EXPECT_TRUE(cell->confirmLabel()->isHidden());
}

TEST_F(BaseMessageCell, LongPressInsideTheBubbleOnlyShowsTheMenuAboveOrBelow)
{
    auto& menu = UIMenuController::sharedMenuController();
    auto cell = show<OfferingCell>(rowOf(outgoing("lp", XJMessage::MSG_STATUS_SENDOK())));
    const auto bubble = cell->messageFrame()->contentF();
    // x = 5 lies left of an outgoing bubble. The press itself has to be delivered, so a hidden
    // menu means the cell refused it; the press on the avatar works the same way.
    ASSERT_TRUE(UITestDriver::longPressAtPoint(*cell, {5, bubble.midY()}));
    EXPECT_FALSE(menu.isMenuVisible());
    ASSERT_TRUE(UITestDriver::longPressAtPoint(*cell, CGPoint{cell->messageFrame()->iconF().minX() + 5, cell->messageFrame()->iconF().minY() + 5}));
    EXPECT_FALSE(menu.isMenuVisible());

    // Near the top of the screen there is no room above: the menu goes below the bubble.
    ASSERT_TRUE(UITestDriver::longPressAtPoint(*cell, {bubble.midX(), bubble.midY()}));
    ASSERT_TRUE(menu.isMenuVisible());
    // Reply is missing because this is a one-to-one row, and Recall is there because the message
    // is outgoing.
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"Delete", "Recall"}));
    EXPECT_EQ(menu.arrowDirection(), UIMenuControllerArrowDirection::up);
    EXPECT_GE(menu.menuFrame().minY(), bubble.maxY());

    // A bubble taller than 384 points: below the press point.
    std::string lines;
    // Forty short lines make the bubble higher than the limit; the assertion on its height guards
    // that assumption should the font or layout change.
    for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\n";
    auto tall = rowOf(stored<XJGroupMsg>("tall", {{XJAttach::TYPE_TEXT(), lines}}));
    ASSERT_GT(tall->contentF().size.height, 384);
    // The cell is reused without a table to size it, so it takes the tall row's height by hand.
    cell->setFrame(CGRectMake(0, 0, 375, tall->cellHeight()));
    cell->setMessageFrame(tall);
    ASSERT_TRUE(UITestDriver::longPressAtPoint(*cell, {tall->contentF().midX(), 100}));
    // An incoming group message turns the offer round: it can be answered but not recalled.
    EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"Reply", "Delete"}));
    EXPECT_GE(menu.menuFrame().minY(), 100);
    // The menu lies over the bubble, between the press at y = 100 and the bubble's lower edge, not
    // beneath the whole bubble.
    EXPECT_LT(menu.menuFrame().minY(), tall->contentF().maxY());
}

TEST_F(BaseMessageCell, MenuAndAvatarSignalsReachTheScreenUnderTheBaseClassName)
{
    listen();
    auto record = stored<XJGroupMsg>("sig", {{XJAttach::TYPE_TEXT(), "hello"}}, false);
    auto cell = show<OfferingCell>(rowOf(record));
    cell->performAction(BaseMessageCell_iPhone::RECALL_ACTION);
    cell->performAction(BaseMessageCell_iPhone::REPLY_ACTION);
    cell->performAction(BaseMessageCell_iPhone::DELETE_ACTION);
    ASSERT_TRUE(UITestDriver::tap(*cell->iconView()));
    ASSERT_TRUE(UITestDriver::longPress(*cell->iconView()));
    // listen() registered under the base class name, yet the signals of the derived cell arrive,
    // each with the derived class in its full name and in the order raised.
    EXPECT_EQ(heard, (std::vector<std::string>{"signal.OfferingCell.SIGNAL_UNDOMENU", "signal.OfferingCell.SIGNAL_REPLY",
                                               "signal.OfferingCell.SIGNAL_DELETEMENU", "signal.OfferingCell.SIGNAL_ICONCLICK",
                                               "signal.OfferingCell.SIGNAL_ATUSER"}));
    // Five signals were heard, but just two brought a message record.
    ASSERT_EQ(carried.size(), 2u);
    EXPECT_EQ(carried[0], std::static_pointer_cast<XJMessage>(record));

    // The table amounts to two rules: recall needs an outgoing message outside a chat with
    // oneself, and reply needs a group.
    struct Rule {
        bool group, outgoing, toSelf, recall, reply;
    };
    int n = 0;
    for (const auto& r : {Rule{false, true, false, true, false}, Rule{false, true, true, false, false},
                          Rule{false, false, false, false, false}, Rule{true, false, false, false, true},
                          Rule{true, true, false, true, true}}) {
        const std::string id = "rule" + std::to_string(n++);
        auto row = r.group ? rowOf(stored<XJGroupMsg>(id, {}, !r.outgoing)) : rowOf(stored<XJNormalMsg>(id, {}, !r.outgoing));
        row->message()->setIsChatToSelf(r.toSelf);
        cell->setMessageFrame(row);
        EXPECT_EQ(cell->canRevokeMessage(), r.recall) << id;
        EXPECT_EQ(cell->canReply(), r.reply) << id;
    }
}

TEST_F(BaseMessageCell, MultiSelectMovesIncomingRowsAndATappedLinkAsksFirst)
{
    auto row = rowOf(stored<XJNormalMsg>("in", {{XJAttach::TYPE_TEXT(), "hello"}}));
    auto cell = show<BaseMessageCell_iPhone>(row);
    auto extra = std::make_shared<UILabel>(CGRectMake(60, 12, 50, 20));
    // Tag 100 marks a view that belongs to the row: multi-select moves it along with the bubble,
    // and the next setMessageFrame removes it.
    extra->setTag(100);
    cell->contentView()->addSubview(extra);
    row->message()->setIsSelected(true);
    cell->setSelectModel(true);
    // Incoming rows move right by 30 to make room for the tick, which takes x from 10 to 30; the
    // extra label goes from 60 to 90.
    EXPECT_DOUBLE_EQ(cell->iconView()->frame().minX(), 40);
    EXPECT_DOUBLE_EQ(cell->contentBtn()->frame().minX(), row->contentF().minX() + 30);
    EXPECT_DOUBLE_EQ(extra->frame().minX(), 90);
    EXPECT_EQ(cell->selectBtn()->frame(), CGRectMake(10, row->iconF().minY(), 20, 20));
    EXPECT_EQ(colourOf(cell->selectBtn()->currentImage()), 0x20A020u);

    auto out = rowOf(outgoing("out", XJMessage::MSG_STATUS_SENDOK()));
    cell->setMessageFrame(out);
    EXPECT_EQ(cell->contentView()->viewWithTag(100), nullptr);
    cell->setSelectModel(true);
    // An outgoing row keeps its place in multi-select, and its own record is not selected, so the
    // tick of the row before must not stay.
    EXPECT_EQ(cell->contentBtn()->frame(), out->contentF());
    EXPECT_FALSE(cell->selectBtn()->isSelected());
    cell->setSelectModel(false);
    EXPECT_TRUE(cell->selectBtn()->isHidden());

    auto& app = UIApplication::sharedApplication();
    UIRichLabel label;
    // A mention opens nothing, while a phone number goes straight to the telprompt scheme without
    // a question, which leaves one opened address.
    cell->richLabel_didSelectLink_withType(label, "@Ann", UIRichLinkType::mention);
    cell->richLabel_didSelectLink_withType(label, "10086", UIRichLinkType::phoneNumber);
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"telprompt:10086"});
    struct Link {
        const char* tapped;
        const char* opened;
    };
    // Starts at 1 for the phone number; each link raises it only after "Open", so it is 3 when the
    // mail address comes.
    std::size_t opened = 1;
    for (const auto& link : {Link{"www.example.com/a", "http://www.example.com/a"}, Link{"https://x.example", "https://x.example"}}) {
        SCOPED_TRACE(link.tapped);
        cell->richLabel_didSelectLink_withType(label, link.tapped, UIRichLinkType::url);
        // Lets the question come up before it is looked for.
        oskit::MainQueue::runUntilIdle();
        EXPECT_EQ(app.openedURLs().size(), opened);
        ASSERT_TRUE(UITestDriver::findViewWithText(link.opened));
        ASSERT_TRUE(UITestDriver::tapText("Open"));
        oskit::MainQueue::runUntilIdle();
        ASSERT_EQ(app.openedURLs().size(), ++opened);
        EXPECT_EQ(app.openedURLs().back(), link.opened);
    }
    cell->richLabel_didSelectLink_withType(label, "a@b.example", UIRichLinkType::email);
    oskit::MainQueue::runUntilIdle();
    ASSERT_TRUE(UITestDriver::findViewWithText("mailto:a@b.example"));
    ASSERT_TRUE(UITestDriver::tapText("Cancel"));
    oskit::MainQueue::runUntilIdle();
    // Cancelling leaves the count where the two links brought it.
    EXPECT_EQ(app.openedURLs().size(), opened);
}

TEST(TipMessageCell, TheLabelTakesTheRecordsTipAndFrame)
{
    // No fixture runs for this test, so it sets the screen size itself, before the row whose tip
    // frame is compared.
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    auto row = ChatCellFrame::init();
    row->setTip("Ann recalled a message");
    TipMessageCell_iPhone cell(UITableViewCellStyle::defaultStyle, TipMessageCell_iPhone::REUSE_IDENTIFIER);
    cell.setMessageFrame(row);
    EXPECT_EQ(cell.tipLabel()->text(), "Ann recalled a message");
    EXPECT_EQ(cell.tipLabel()->frame(), row->tipF());
    EXPECT_DOUBLE_EQ(cell.tipLabel()->font().pointSize(), 13);
    EXPECT_EQ(cell.tipLabel()->backgroundColor()->rgbHex(), 0xE6E6E6u);
    EXPECT_DOUBLE_EQ(cell.tipLabel()->layer().cornerRadius, 7);
}
