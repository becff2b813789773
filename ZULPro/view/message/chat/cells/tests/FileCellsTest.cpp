// Picture, video and file cells: what they show while a file is missing, failed or present.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"
#include "ZULPro/view/message/chat/cells/tests/CellKindFixture.h"
#include "ZULPro/view/message/chat/model/tests/ItemKinds.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace {

}  // namespace

// Shows picture, video and file cells in the test window and compares their image, frame, activity
// indicator and buttons with what the item's state calls for. Rows come either from stored
// records, whose files are prepared in the background, or from items given a state directly.
// Checks placed before settle() see the cell while that work is pending and those after it see the
// result, so their order matters. Several tests set a second row on the same cell, as a scrolling
// list does, to prove that nothing of the first remains.
class FileCells : public CellKindFixture {};

TEST_F(FileCells, PictureShowsItsCachedThumbnailAtTheReservedSize)
{
    const auto path = pictureFile("wide.png", {480, 360}, UIColor::colorWithRGBHex(0x2E7D32));
    auto row = rowOf(stored<XJNormalMsg>("out", {{PICTURE, "wide.png", path, 3, sizeOf(path)}}, false));
    settle();  // the record had the thumbnail made in the background and laid itself out again
    auto cell = show<PictureChatCell_iPhone>(row);
    const auto& view = *cell->imageView();
    const auto thumb = MultimediaManager::sharedManager()->getThumbWithFileID(row->message()->fileArray()[0]->id());
    ASSERT_TRUE(thumb);
    EXPECT_EQ(view.image(), thumb);
    const auto size = MultimediaManager::sharedManager()->getThumbSize(row->message()->fileArray()[0]->id());
    // The thumbnail sits 2 points inside the bubble and is shown 1 point narrower than its own
    // size: 120 by 90 in a bubble at (200, 10) gives the frame (202, 12, 119, 90).
    EXPECT_EQ(view.frame(), CGRectMake(cell->contentBtn()->frame().minX() + 2, cell->contentBtn()->frame().minY() + 2,
                                       size.width - 1, size.height));
    EXPECT_FALSE(cell->imageView()->indicator()->isAnimating());
    EXPECT_LE(view.frame().maxY(), row->contentF().maxY()) << "inside the bubble the record reserved";

    // With an item set the menu has something to show, so its staying hidden after the tap means
    // that the tap was taken as a click on the picture.
    UIMenuController::sharedMenuController().setMenuItems({{"Delete", BaseMessageCell_iPhone::DELETE_ACTION}});
    ASSERT_TRUE(UITestDriver::tap(*cell->imageView()));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].name, PictureChatCell_iPhone::SIGNAL_IMAGE_CLICK());
    EXPECT_FALSE(UIMenuController::sharedMenuController().isMenuVisible());
}

TEST_F(FileCells, PictureWaitingOrFailedShowsItsPlaceholderAt67By50)
{
    auto waiting = rowShowing("w", {item("w1", PICTURE, "a.png")}, Message::SHOW_PICTURE, true);
    auto cell = show<PictureChatCell_iPhone>(waiting);
    const auto bubble = cell->contentBtn()->frame();
    EXPECT_TRUE(isBundlePicture(cell->imageView()->image(), "UndownloadImage"));
    // This row is made with true as its last argument and its picture starts 9 points in; the
    // thumbnail of the outgoing row in the test above starts at 2. The size is fixed, as there is
    // no picture to measure yet.
    EXPECT_EQ(cell->imageView()->frame(), CGRectMake(bubble.minX() + 9, bubble.minY() + 2, 67, 50));
    EXPECT_TRUE(cell->imageView()->indicator()->isAnimating());

    // The same cell goes from waiting to failed: no path and a state of 2 give the failed picture,
    // and the indicator that was running has to stop.
    cell->setMessageFrame(rowShowing("f", {item("f1", PICTURE, "a.png", std::nullopt, 2)}, Message::SHOW_PICTURE, true));
    EXPECT_TRUE(isBundlePicture(cell->imageView()->image(), "downloadImageFailed"));
    EXPECT_EQ(cell->imageView()->frame().size, (CGSize{67, 50}));
    EXPECT_FALSE(cell->imageView()->indicator()->isAnimating());
}

TEST_F(FileCells, SmallGifIsShownAnimatedFromTheCacheNeverDecodedInTheCell)
{
    if (!run("command -v convert")) GTEST_SKIP() << "ImageMagick is not installed";
    const auto gif = (oskit::AppFolders::documents() / "wave.gif").string();
    ASSERT_TRUE(run("convert -size 80x60 xc:red xc:blue xc:green -loop 0 -delay 10 " + gif));
    auto row = rowOf(stored<XJNormalMsg>("gif", {{PICTURE, "wave.gif", "wave.gif", 1, sizeOf("wave.gif")}}));
    settle();
    auto cell = show<PictureChatCell_iPhone>(row);
    EXPECT_EQ(cell->imageView()->animationImages().size(), 3u);
    EXPECT_TRUE(cell->imageView()->isAnimating());

    // The same item shown again while its file has been replaced by something that is no
    // picture: the cell shows what the cache holds and reads nothing.
    std::ofstream(gif, std::ios::trunc) << "not a gif";
    cell->setMessageFrame(row);
    EXPECT_EQ(cell->imageView()->animationImages().size(), 3u);
}

// A row scrolled into view takes a cell another row used: an animated picture must replace
// whatever that row showed, exactly as a cell that never showed anything draws it.
TEST_F(FileCells, AReusedRowDrawsItsAnimatedPictureNotWhatTheCellShowedBefore)
{
    if (!run("command -v convert")) GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_TRUE(run("convert -size 80x60 xc:red xc:blue -loop 0 -delay 10 " +
                    (oskit::AppFolders::documents() / "wave.gif").string()));
    const auto photo = pictureFile("photo.png", {480, 360}, UIColor::colorWithRGBHex(0x2E7D32));
    auto gifRow = rowOf(stored<XJNormalMsg>("gif", {{PICTURE, "wave.gif", "wave.gif", 1, sizeOf("wave.gif")}}));
    auto photoRow = rowOf(stored<XJNormalMsg>("photo", {{PICTURE, "photo.png", photo, 1, sizeOf(photo)}}));
    settle();
    const auto fresh = show<PictureChatCell_iPhone>(gifRow);
    const auto expected = UIViewRenderer::imageOfView(*fresh->imageView(), 1);
    ASSERT_TRUE(expected);
    // Checks the reference itself before it is used: if the fresh cell had drawn nothing, a reused
    // cell that matched it would prove little.
    const auto middle = expected->colorAtPixel(expected->pixelWidth() / 2, expected->pixelHeight() / 2);
    ASSERT_GT(middle.red(), 0.9) << "the first frame of the animation";
    ASSERT_LT(middle.green(), 0.1);

    struct Before {
        const char* what;
        std::shared_ptr<ChatCellFrame> row;
    };
    for (const Before& before : {Before{"a still picture", photoRow},
                                 Before{"the placeholder of a waiting picture",
                                        rowShowing("w", {item("w1", PICTURE, "a.png")}, Message::SHOW_PICTURE)}}) {
        SCOPED_TRACE(before.what);
        auto reused = show<PictureChatCell_iPhone>(before.row);
        reused->setMessageFrame(gifRow);
        ASSERT_TRUE(reused->imageView()->isAnimating());
        const auto drawn = UIViewRenderer::imageOfView(*reused->imageView(), 1);
        ASSERT_TRUE(drawn);
        // The sizes are compared first because the loop uses the same x and y for both pictures,
        // and a smaller one would be read outside its bounds.
        ASSERT_EQ(drawn->pixelWidth(), expected->pixelWidth());
        ASSERT_EQ(drawn->pixelHeight(), expected->pixelHeight());
        int differing = 0;
        for (int y = 0; y < drawn->pixelHeight(); ++y)
            for (int x = 0; x < drawn->pixelWidth(); ++x)
                differing += drawn->colorAtPixel(x, y) == expected->colorAtPixel(x, y) ? 0 : 1;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(FileCells, VideoFramesItsFirstPictureOffTheMainThreadWithThePlayButtonCentred)
{
    if (!run("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    const auto video = oskit::AppFolders::documents() / "clip.mp4";
    ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=blue:s=64x112 -frames:v 1 -c:v libx264 -pix_fmt yuv420p " + video.string()));
    auto row = rowShowing("v", {item("v1", VIDEO, "clip.mp4", "clip.mp4", 1)}, Message::SHOW_VIDEO, false);
    auto cell = show<VideoChatCell_iPhone>(row);
    const auto bubble = cell->contentBtn()->frame();
    EXPECT_EQ(cell->imageView()->frame(), CGRectMake(bubble.minX() + 2, bubble.minY() + 2, 116.5, 208.5625));
    EXPECT_EQ(cell->playBtn()->center(), cell->imageView()->center());
    // Between show() and settle() the cell may hold only the placeholder; a video frame already
    // here would mean that showing the cell had waited for the decoding.
    EXPECT_TRUE(isBundlePicture(cell->imageView()->image(), "UndownloadImage")) << "nothing decoded on the main thread";
    EXPECT_TRUE(cell->imageView()->indicator()->isAnimating());

    settle();
    // The preview is filed under the item's id. The cell is not given its row again after the
    // wait, so the finished work has to reach a cell that is already on screen.
    const auto preview = VideoPreviewCache::shared().cachedPreview("v1");
    ASSERT_TRUE(preview);
    EXPECT_EQ(cell->imageView()->image(), preview);
    EXPECT_FALSE(cell->imageView()->indicator()->isAnimating());
    EXPECT_FALSE(cell->playBtn()->isHidden());
    EXPECT_GT(preview->colorAtPixel(10, 10).blue(), 0.8);

    cell->showdownloadinghud();
    EXPECT_TRUE(cell->playBtn()->isHidden());
    EXPECT_TRUE(cell->imageView()->indicator()->isAnimating());
    raised.clear();
    // The button is still hidden by the call above, so the event goes straight to the control; a
    // tap found by hit testing would not reach a hidden view. The list was emptied first so that
    // only this signal is counted.
    cell->playBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].name, VideoChatCell_iPhone::SIGNAL_IMAGE_CLICK());
}

TEST_F(FileCells, VideoWhoseDownloadFailedOrWhoseFileIsNoVideoShowsNoFrame)
{
    // The item's state says that the file is present, yet its content cannot be decoded. That is a
    // different path from the failed download below, where the state is 2 and there is no path.
    std::ofstream(oskit::AppFolders::documents() / "fake.mp4") << "not a video";
    auto cell = show<VideoChatCell_iPhone>(rowShowing("x", {item("x1", VIDEO, "fake.mp4", "fake.mp4", 1)}, Message::SHOW_VIDEO));
    settle();
    EXPECT_TRUE(isBundlePicture(cell->imageView()->image(), "UndownloadImage"));
    EXPECT_TRUE(cell->imageView()->indicator()->isAnimating()) << "a file that gives no picture keeps the waiting look";

    cell->setMessageFrame(rowShowing("y", {item("y1", VIDEO, "gone.mp4", std::nullopt, 2)}, Message::SHOW_VIDEO));
    EXPECT_TRUE(isBundlePicture(cell->imageView()->image(), "downloadImageFailed"));
    EXPECT_FALSE(cell->imageView()->indicator()->isAnimating());
}

TEST_F(FileCells, FileRowsStackInTheBubbleAndLeaveWithTheRow)
{
    const double width = MultimediaManager::maxBubbleWidth();
    auto row = rowShowing("f", {item("f1", FILE_ITEM, "a.pdf"), item("f2", FILE_ITEM, "b.pdf")}, Message::SHOW_MIXED, true);
    auto cell = show<AttachChatCell_iPhone>(row);
    const auto bubble = cell->contentBtn()->frame();
    std::vector<std::shared_ptr<AttachCell_iPhone>> rows;
    // Other views may share the content view, so the cast picks out the file rows. They are
    // collected in subview order, which lets rows[0] be matched with the first item.
    for (const auto& view : cell->contentView()->subviews())
        if (auto file = std::dynamic_pointer_cast<AttachCell_iPhone>(view)) rows.push_back(file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->frame(), CGRectMake(bubble.minX() + 10, bubble.minY() + 2, width - 1, 95));
    // Each row is 95 high, so the second begins 2 + 95 = 97 below the bubble's top, and the tags
    // run on from 100 in item order.
    EXPECT_EQ(rows[1]->frame(), CGRectMake(bubble.minX() + 10, bubble.minY() + 97, width - 1, 95));
    EXPECT_EQ(rows[0]->tag(), 100);
    EXPECT_EQ(rows[1]->tag(), 101);
    EXPECT_EQ(rows[0]->attach(), row->message()->fileArray()[0]);

    cell->setMessageFrame(rowShowing("g", {item("g1", FILE_ITEM, "c.pdf")}, Message::SHOW_FILE, false));
    // The list still holds the two rows collected before, and without this the count below would
    // be 3 instead of 1.
    rows.clear();
    for (const auto& view : cell->contentView()->subviews())
        if (auto file = std::dynamic_pointer_cast<AttachCell_iPhone>(view)) rows.push_back(file);
    ASSERT_EQ(rows.size(), 1u) << "the previous message's rows are gone";
    // This row is made with false and its inset is 2, against 10 for the one made with true.
    EXPECT_EQ(rows[0]->frame().minX(), cell->contentBtn()->frame().minX() + 2);
    EXPECT_EQ(rows[0]->type(), 1);
}
