// The mixed-content cell: every piece on the frame its layout record reserved, so that the row's
// height and what the cell draws agree.
#include <gtest/gtest.h>

#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/tests/CellKindFixture.h"
#include "ZULPro/view/message/chat/model/tests/ItemKinds.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {

// Collects the views that stand for the row's items. They carry tags from 100 up, so the cell's
// other content, such as the quote label, is left out; the order is that of the subviews.
std::vector<std::shared_ptr<UIView>> rowViews(const UITableViewCell& cell)
{
    std::vector<std::shared_ptr<UIView>> views;
    for (const auto& view : cell.contentView()->subviews())
        if (view->tag() >= 100) views.push_back(view);
    return views;
}
}  // namespace

class MixedCell : public CellKindFixture {};

TEST_F(MixedCell, QuoteTextAndPictureStackWhereTheRecordReservedThem)
{
    const auto path = pictureFile("p.png", {300, 200}, UIColor::colorWithRGBHex(0xC62828));
    stored<XJGroupMsg>("quoted", {{TEXT, "the original"}});
    // The picture's size must be the file's real size: reservePicture drops the path and asks for
    // a download when the two differ.
    auto row = rowOf(stored<XJGroupMsg>("mixed", {{REPLY, "quoted;Gus;x"}, {TEXT, "look /:wx"}, {PICTURE, "p.png", path, 1, sizeOf(path)}}));
    // A thumbnail is made off the main thread and lays the row out again when ready, so the frames
    // are read only after that.
    settle();
    ASSERT_EQ(row->message()->showType(), Message::SHOW_MIXED);
    auto cell = show<MessageCell_iPhone>(row);
    const auto content = row->contentF();

    const auto& quote = cell->rMsgLabel();
    ASSERT_TRUE(quote);
    // placePieces sets the quote of an incoming row 20 points in from the bubble's left edge, and
    // the first piece 2 points below its top.
    EXPECT_EQ(quote->frame(), CGRectMake(content.minX() + 20, content.minY() + 2, row->rMsgSize().width, row->rMsgSize().height));
    EXPECT_EQ(quote->sourceText(), row->rMsgString());
    EXPECT_EQ(quote->textColor(), UIColor::blackColor().colorWithAlphaComponent(0.5));
    EXPECT_EQ(quote->textInsets().left, 15);

    const auto views = rowViews(*cell);
    ASSERT_EQ(views.size(), 2u);
    auto text = std::dynamic_pointer_cast<UIRichLabel>(views[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->sourceText(), "look [微笑]");
    // A piece's tag is 100 plus its index in fileArray: the quote is item 0, the text item 1, the
    // picture item 2.
    EXPECT_EQ(text->tag(), 101);
    EXPECT_DOUBLE_EQ(text->frame().minY(), quote->frame().maxY());
    auto picture = std::dynamic_pointer_cast<UIImageView>(views[1]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->tag(), 102);
    // Pictures of incoming rows are inset by 10 points, not the 20 of text.
    EXPECT_DOUBLE_EQ(picture->frame().minX(), content.minX() + 10);
    EXPECT_DOUBLE_EQ(picture->frame().minY(), text->frame().maxY());
    EXPECT_EQ(picture->image(), MultimediaManager::sharedManager()->getThumbWithFileID(row->message()->fileArray()[2]->id()));
    EXPECT_LE(picture->frame().maxY(), content.maxY());
    EXPECT_LE(content.maxY(), row->cellHeight());

    // The picture's signal carries the tapped item; the quote's carries the row's own message, not
    // the quoted one.
    ASSERT_TRUE(UITestDriver::tap(*picture));
    ASSERT_TRUE(UITestDriver::tap(*quote));
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].name, MessageCell_iPhone::SIGNAL_IMAGE_CLICK());
    EXPECT_EQ(std::any_cast<std::shared_ptr<XJAttach>>(raised[0].object), row->message()->fileArray()[2]);
    EXPECT_EQ(raised[1].name, MessageCell_iPhone::SIGNAL_REPLY_CLICK());
    EXPECT_EQ(std::any_cast<std::shared_ptr<Message>>(raised[1].object), row->message());

    cell->leaveFromTableView();
    EXPECT_TRUE(quote->isHidden());
}

// Items whose own cells are taller or shorter than a file card (voice clips, videos, calls) are
// file cards in a mixed row, on exactly the height the record reserved: no piece overlaps the
// next or leaves the bubble.
TEST_F(MixedCell, EveryPieceKeepsToItsReservedFrameWhateverItsKind)
{
    // Four bytes, matching the 4 in the voice item below, so that a file stands at the clip's
    // path.
    std::ofstream(oskit::AppFolders::documents() / "v.m4a") << "clip";
    for (const bool incoming : {true, false}) {
        auto row = rowOf(stored<XJGroupMsg>(incoming ? "in" : "out",
                                            {{TEXT, "a"}, {XJAttach::TYPE_VOICE(), "v.m4a", "v.m4a", 1, 4}, {TEXT, "b"}, {XJAttach::TYPE_VIDEO(), "c.mp4"},
                                             {XJAttach::TYPE_AV_AUDIO(), "call"}, {XJAttach::TYPE_LOCATION(), "1;2;x;y"},
                                             {XJAttach::TYPE_FILE(), "d.pdf"}, {AT, "u9;Ann"}},
                                            incoming));
        auto cell = show<MessageCell_iPhone>(row);
        const auto views = rowViews(*cell);
        const auto& pieces = row->pieces();
        ASSERT_EQ(views.size(), pieces.size());
        // Starts at the bubble's top and moves to each piece's lower edge, so a piece may touch
        // the one above but not cross it.
        double bottom = row->contentF().minY();
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->frame(), pieces[i].frame) << i;
            EXPECT_GE(views[i]->frame().minY(), bottom) << "piece " << i << " overlaps the one above";
            bottom = views[i]->frame().maxY();
        }
        EXPECT_LE(bottom, row->contentF().maxY());
        int cards = 0;
        for (const auto& view : views) cards += std::dynamic_pointer_cast<AttachCell_iPhone>(view) ? 1 : 0;
        // Voice, video, call, location and file: in a mixed row layOutItems reserves a card for
        // each.
        EXPECT_EQ(cards, 5);
        // The mentions after the last item are text of the row's colour, on either side.
        auto last = std::dynamic_pointer_cast<UIRichLabel>(views.back());
        ASSERT_TRUE(last);
        // The name is the second field of u9;Ann, and addMention puts a space after it.
        EXPECT_EQ(last->sourceText(), "@Ann ");
        EXPECT_EQ(last->textColor(), incoming ? UIColor::blackColor() : UIColor::whiteColor());
    }
}

TEST_F(MixedCell, TextAndMentionsShareOneLabelAndAReusedCellKeepsNothing)
{
    auto row = rowOf(stored<XJGroupMsg>("m", {{TEXT, "hi "}, {AT, "u9;Ann"}, {TEXT, "there"}, {AT, "no-second-field"}}));
    auto cell = show<MessageCell_iPhone>(row);
    auto views = rowViews(*cell);
    ASSERT_EQ(views.size(), 1u);
    auto label = std::dynamic_pointer_cast<UIRichLabel>(views[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->sourceText(), "hi @Ann there") << "a mention naming nobody adds nothing";
    // The run is tagged by the last item that added text, item 2. Item 3 names nobody, so
    // addMention is not called for it.
    EXPECT_EQ(label->tag(), 102);
    EXPECT_EQ(cell->currentlabel(), label);

    // The old row had one label; exactly two views now mean that it was not kept beside the new
    // pieces.
    cell->setMessageFrame(rowOf(stored<XJGroupMsg>("n", {{TEXT, "x"}, {XJAttach::TYPE_FILE(), "f.pdf"}})));
    views = rowViews(*cell);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<UIRichLabel>(views[0])->sourceText(), "x");
    EXPECT_FALSE(cell->rMsgLabel());

    raised.clear();
    // Tag 107 means index 7 in a list of two items; tag 100 means item 0, which is the text.
    cell->onClickImage(107);
    cell->onClickImage(100);  // a label, not a picture: no item to open beyond the list
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_FALSE(raised[0].object.has_value()) << "a tag outside the list carries nothing";
    EXPECT_EQ(std::any_cast<std::shared_ptr<XJAttach>>(raised[1].object), cell->messageFrame()->message()->fileArray()[0]);
}
