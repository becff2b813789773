// Message rows drawn with the bundle's own pictures, written to the test's output folder: the
// bubbles on their sides with the text inside, the failed mark, the tip row.
#include <gtest/gtest.h>

#include <filesystem>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/tests/MessageCellFixture.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "oskit/ui/UIRichLabel.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

// Builds the cells by hand, stacks them in the fixture's window and draws that window to one
// image, whose pixels are then compared at points worked out from each row's layout record.
class MessageRowPictures : public MessageCellFixture {
protected:
    void SetUp() override
    {
        MessageCellFixture::SetUp();
        // The folder is filled before it becomes the resources folder, and a failed write is fatal
        // here, so the test body does not run against missing pictures.
        const auto bundle = oskit::AppFolders::home() / "DrawnBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        oskit::AppFolders::setResourcesFolder(bundle);
    }

    // The colour of the drawn screen at a point (2 pixels a point).
    static std::uint32_t at(const UIImage& screen, CGPoint point)
    {
        // Truncates to the pixel that holds the point. The factor 2 must match the scale passed to
        // imageOfView: (10.5, 3) reads pixel (21, 6).
        return screen.colorAtPixel(static_cast<int>(point.x * 2), static_cast<int>(point.y * 2)).rgbHex();
    }
};

TEST_F(MessageRowPictures, BubblesMarksAndTipAreDrawnWhereTheRecordsPutThem)
{
    auto background = std::make_shared<UIView>(CGRectMake(0, 0, 375, 667));
    background->setBackgroundColor(UIColor::colorWithRGBHex(0xEBEBEB));
    window->addSubview(background);

    auto failed = stored<XJNormalMsg>("out", {{XJAttach::TYPE_TEXT(), "Outgoing words"}}, false);
    failed->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
    auto outRow = rowOf(failed);
    auto inRow = rowOf(stored<XJNormalMsg>("in", {{XJAttach::TYPE_TEXT(), "Incoming words"}}));
    auto tipRow = ChatCellFrame::init();
    tipRow->setTip("Ann recalled a message");

    double y = 0;
    std::vector<CGRect> rows;
    // This order fixes the indexes used below: rows[0] is the tip, rows[1] the outgoing row,
    // rows[2] the incoming one.
    for (const auto& row : {tipRow, outRow, inRow}) {
        std::shared_ptr<UITableViewCell> cell;
        if (row->isTipRow()) {
            auto tip = std::make_shared<TipMessageCell_iPhone>(UITableViewCellStyle::defaultStyle, "tip");
            tip->setMessageFrame(row);
            cell = tip;
        } else {
            auto message = std::make_shared<BaseMessageCell_iPhone>(UITableViewCellStyle::defaultStyle, "message");
            message->setMessageFrame(row);
            // What a text cell adds: the words within the bubble, drawn as they were measured.
            auto words = std::make_shared<UIRichLabel>(UIEdgeInsetsInsetRect(row->contentF(), {10, 15, 10, 15}));
            // styleMessageLabel also styles the label that measures the text, so lines break
            // alike. The insets above take back what layOutText put around the text: a text 100
            // wide has a bubble of 130, less 15 on either side.
            ChatCellFrame::styleMessageLabel(*words);
            words->setText(row->message()->content().value_or(""));
            words->setTextColor(row->message()->type() == 1 ? UIColor::whiteColor() : UIColor::blackColor());
            words->setTag(100);
            message->contentView()->addSubview(words);
            cell = message;
        }
        // Frames in a layout record count from the row's own top, so each cell is moved down by
        // the heights above it and the checks add rows[i].minY() back.
        cell->setFrame(CGRectMake(0, y, 375, row->cellHeight()));
        rows.push_back(cell->frame());
        background->addSubview(cell);
        y += row->cellHeight();
    }
    window->layoutIfNeeded();
    const auto screen = UIViewRenderer::imageOfView(*window, 2);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(UIViewRenderer::writePNG(*screen, (std::filesystem::path(testing::TempDir()) / "message-rows.png").string()));
    screen_pixels::expectLabelsFit("message-rows", window.get());
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "message_rows"));

    const auto tip = tipRow->tipF().offsetBy(0, rows[0].minY());
    // 3 points inside the tip's left edge and 3 outside it: the tip's grey against the
    // background's.
    EXPECT_EQ(at(*screen, {tip.minX() + 3, tip.midY()}), 0xE6E6E6u);
    EXPECT_EQ(at(*screen, {tip.minX() - 3, tip.midY()}), 0xEBEBEBu);

    const auto out = outRow->contentF().offsetBy(0, rows[1].minY());
    EXPECT_EQ(at(*screen, {out.minX() + 3, out.maxY() - 4}), AppLook::blueColor().rgbHex());
    // The bubble ends 5 points before the avatar, so 2 points past its right edge is still the gap
    // between them.
    EXPECT_EQ(at(*screen, {out.maxX() + 2, out.minY() + 2}), 0xEBEBEBu);
    const auto mark = CGRectMake(out.minX() - 35, out.maxY() - 25, 30, 30);
    int red = 0;
    // Half a point is one pixel at this scale, so the 30-point square is read as 60 by 60 pixels,
    // 3600 samples, of which over 100 must be the mark's red.
    for (double x = mark.minX(); x < mark.maxX(); x += 0.5)
        for (double y = mark.minY(); y < mark.maxY(); y += 0.5) red += at(*screen, {x, y}) == 0xE64340u;
    EXPECT_GT(red, 100);
    EXPECT_EQ(at(*screen, {0.5, rows[1].minY() + 6}), 0xEBEBEBu);  // no time label on this row

    const auto in = inRow->contentF().offsetBy(0, rows[2].minY());
    EXPECT_EQ(at(*screen, {in.maxX() - 3, in.maxY() - 4}), 0xFFFFFFu);
    EXPECT_EQ(at(*screen, {in.minX() - 2, in.maxY() - 4}), 0xEBEBEBu);
    // The sender's initials disc sits left of the incoming bubble.
    const auto avatar = inRow->iconF().offsetBy(0, rows[2].minY());
    EXPECT_EQ(at(*screen, {avatar.midX(), avatar.minY() + 3}), 0x42D662u);
}
