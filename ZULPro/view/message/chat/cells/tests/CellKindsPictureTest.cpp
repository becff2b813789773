// One cell of each kind drawn into a picture, as the chat shows them one under the other, and
// checked where a fault would show: the bubble's side, the text, the thumbnail's pixels, the
// card's title.
#include <gtest/gtest.h>

#include "ZULPro/common/tests/ScreenPixels.h"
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
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Stacks chat cells of different kinds in one column view, renders that column once into a bitmap
// and then samples the bitmap. place() puts each cell at the running height and adds its row's
// height, so the final height is known only when the last cell is in. The column then gets its
// frame, the picture is taken, and pixel() and darkPixels() map points of a view through the
// column into it. Both helpers need that picture to exist, and a cell changed after rendering
// would not show in it.
constexpr std::uint32_t kBackground = 0xEBEBEB;
// Two bitmap pixels per point. darkPixels() steps by half a point to match, so a change here needs
// a matching change of that step.
constexpr double kScale = 2;

// Each channel may be off by 0.02, about 5 of 255 levels, which absorbs rounding. White still
// counts as something else: 0xFF against 0xEB is 20 levels, about 0.078.
bool isBackground(const UIColor& c)
{
    const auto expected = UIColor::colorWithRGBHex(kBackground);
    return std::abs(c.red() - expected.red()) < 0.02 && std::abs(c.green() - expected.green()) < 0.02 &&
           std::abs(c.blue() - expected.blue()) < 0.02;
}

// All three channels must be below 0.35, so a strong colour such as pure blue fails through its
// one bright channel.
bool isDark(const UIColor& c) { return c.red() < 0.35 && c.green() < 0.35 && c.blue() < 0.35; }

}  // namespace

class CellKindsPicture : public CellKindFixture {
protected:
    // The cell shows the row below the ones placed before it.
    template <class Cell>
    std::shared_ptr<Cell> place(const std::shared_ptr<ChatCellFrame>& row)
    {
        auto cell = std::make_shared<Cell>(UITableViewCellStyle::defaultStyle, "cell");
        cell->setFrame(CGRectMake(0, height, 375, row->cellHeight()));
        column->addSubview(cell);
        cell->setMessageFrame(row);
        height += row->cellHeight();
        return cell;
    }

    // Converts to column coordinates first, because the picture's origin is the column's. The
    // point (20, 20) in a view lying at (0, 100) becomes (20, 120) and then pixel (40, 240).
    UIColor pixel(const UIView& view, CGPoint inView) const
    {
        const CGPoint at = view.convertPoint_toView(inView, column.get());
        return picture->colorAtPixel(int(at.x * kScale), int(at.y * kScale));
    }

    // Dark pixels (drawn text) inside the view.
    int darkPixels(const UIView& view) const
    {
        int dark = 0;
        const auto size = view.bounds().size;
        // Half a point is one pixel at the scale of 2, so a 10 by 5 point view gives 20 x 10 = 200
        // samples.
        for (double y = 0; y < size.height; y += 0.5)
            for (double x = 0; x < size.width; x += 0.5) dark += isDark(pixel(view, {x, y})) ? 1 : 0;
        return dark;
    }

    std::shared_ptr<UIView> column = std::make_shared<UIView>();
    double height = 0;
    std::shared_ptr<UIImage> picture;
};

TEST_F(CellKindsPicture, EveryKindDrawsItsContentOnItsSide)
{
    if (!run("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=blue:s=64x112 -frames:v 1 -c:v libx264 -pix_fmt yuv420p " +
                    (oskit::AppFolders::documents() / "clip.mp4").string()));
    const auto photo = pictureFile("photo.png", {400, 300}, UIColor::colorWithRGBHex(0x2E7D32));
    auto text = rowOf(stored<XJNormalMsg>("text", {{XJAttach::TYPE_TEXT(), "Meet at noon"}}));
    auto sign = stored<XJNormalMsg>("sign", {{XJAttach::TYPE_TEXT(), "sealed"}});
    sign->setFlag(Message::SIGN_MESSAGE_FLAG);
    auto picturesRow = rowOf(stored<XJNormalMsg>("photo", {{XJAttach::TYPE_SCREENSHOT(), "photo.png", photo, 1, sizeOf(photo)}}, false));
    auto video = rowOf(stored<XJNormalMsg>("video", {{XJAttach::TYPE_VIDEO(), "clip.mp4", "clip.mp4", 1}}));
    auto mixed = rowOf(stored<XJNormalMsg>("mixed", {{XJAttach::TYPE_TEXT(), "see this"}, {XJAttach::TYPE_SCREENSHOT(), "photo.png", photo, 1, sizeOf(photo)}}));
    // place() takes a cell's height from its row once, so background work that can lay a row out
    // again, such as making the photo's thumbnail, has to finish before the rows are placed.
    settle();

    auto textCell = place<TextChatCell_iPhone>(text);
    auto signCell = place<ConfirmChatCell_iPhone>(rowOf(sign));
    auto callCell = place<AVChatCell_iPhone>(rowOf(stored<XJNormalMsg>("call", {{XJAttach::TYPE_AV_AUDIO(), "Call 01:05"}}, false)));
    auto pictureCell = place<PictureChatCell_iPhone>(picturesRow);
    auto videoCell = place<VideoChatCell_iPhone>(video);
    settle();
    videoCell->setMessageFrame(video);
    auto fileCell = place<AttachChatCell_iPhone>(rowOf(stored<XJNormalMsg>("file", {{XJAttach::TYPE_FILE(), "plan.pdf"}})));
    auto locationCell = place<LocationChatCell_iPhone>(rowOf(stored<XJNormalMsg>("loc", {{XJAttach::TYPE_LOCATION(), "1;2;88 Century Ave;Tower A"}})));
    auto appCell = place<AppChatCell_iPhone>(rowOf(stored<XJNormalMsg>("app", {{XJAttach::TYPE_APP(), "<a><title>Leave form</title><desc>Apply</desc></a>"}})));
    auto customCell = place<ExtAppChatCell_iPhone>(rowOf(stored<XJNormalMsg>("custom", {{XJAttach::TYPE_CUSTOM(), "<c><title>Vote today</title></c>"}}, false)));
    auto mixedCell = place<MessageCell_iPhone>(mixed);
    column->setFrame(CGRectMake(0, 0, 375, height));
    column->setBackgroundColor(UIColor::colorWithRGBHex(kBackground));
    picture = UIViewRenderer::imageOfView(*column, kScale);
    ASSERT_TRUE(picture);
    UIViewRenderer::writePNG(*picture, (std::filesystem::path(testing::TempDir()) / "message-cells.png").string());
    screen_pixels::expectLabelsFit("message-cells", column.get());
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*column, "message_cells"));

    // An incoming bubble lies on the left, an outgoing one on the right: their mirror images are
    // background.
    const auto in = textCell->contentBtn()->frame();
    // Samples 8 points inside the bubble's left edge, then the same distance mirrored about the
    // 375-point width. With a bubble starting at x = 60 these are x = 68 and x = 307. The mirrored
    // point is free only while the text is short enough for the bubble to end before it.
    EXPECT_FALSE(isBackground(pixel(*textCell, {in.minX() + 8, in.midY()})));
    EXPECT_TRUE(isBackground(pixel(*textCell, {375 - in.minX() - 8, in.midY()})));
    const auto out = callCell->contentBtn()->frame();
    EXPECT_FALSE(isBackground(pixel(*callCell, {out.maxX() - 8, out.midY()})));
    EXPECT_TRUE(isBackground(pixel(*callCell, {375 - out.maxX() + 8, out.midY()})));

    EXPECT_GT(darkPixels(*textCell->label()), 20) << "the text is drawn";
    EXPECT_GT(darkPixels(*signCell->label()), 20) << "the prompt is drawn";
    EXPECT_GT(darkPixels(*locationCell->locationName()), 10) << "the place name is drawn";
    EXPECT_GT(darkPixels(*appCell->locationName()), 10) << "the card's title is drawn";
    EXPECT_EQ(darkPixels(*customCell->titleLabel()), 0) << "an outgoing card's title is white";

    // The photo's green is 0x7D / 255, about 0.49, and its red 0x2E / 255, about 0.18. The
    // column's background has about 0.92 in both, so a picture that was not drawn fails these
    // checks.
    const auto thumbnail = pixel(*pictureCell->imageView(), {20, 20});
    EXPECT_NEAR(thumbnail.green(), 0x7D / 255.0, 0.05) << "the photo's own pixels";
    EXPECT_LT(thumbnail.red(), 0.3);
    EXPECT_GT(pixel(*videoCell->imageView(), {10, 10}).blue(), 0.8) << "the video's first frame";
    const auto pin = pixel(*locationCell->locImageView(), {38.5, 10});
    EXPECT_GT(pin.red(), 0.8);
    EXPECT_LT(pin.green(), 0.4);

    std::shared_ptr<UIView> mixedPicture;
    // The picture's view is found by its tag among the direct subviews; if none carries it, the
    // pointer stays null and the assertion below stops the test before it is dereferenced.
    for (const auto& view : mixedCell->contentView()->subviews())
        if (view->tag() == 101) mixedPicture = view;
    ASSERT_TRUE(mixedPicture);
    EXPECT_NEAR(pixel(*mixedPicture, {20, 20}).green(), 0x7D / 255.0, 0.05);
    EXPECT_GE(fileCell->contentView()->subviews().size(), 1u);
}
