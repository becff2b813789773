/*
 * Checks the board that shows a group of animated pictures as thumbnails, against picture files in
 * the fixture's bundle. Apart from the first test, which asks AnimatedGifHelper directly, the
 * tests load a group with reloadGifImage() and call finishBackgroundWork() before they look at the
 * thumbnails, since these are decoded in the background. They then read frames, tags and pixels,
 * or send taps and gesture states. Paths the board reports are collected by ChosenPictures, while
 * the held-finger bubble is a shared view that the tests inspect themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZULPro/view/message/keyboard/AnimatedGifBoard.h"
#include "ZULPro/view/message/keyboard/AnimatedGifHelper.h"
#include "ZULPro/view/message/keyboard/ExpressionDetailPopupView.h"
#include "ZULPro/view/message/keyboard/tests/KeyboardFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// Keeps the reported paths in order, so a test can also prove that a tap sent nothing or that only
// one path came.
class ChosenPictures : public AnimatedGifDelegate {
public:
    void didSelectAnimatedGif(const std::string& path) override { paths.push_back(path); }
    std::vector<std::string> paths;
};

class AnimatedGifBoardTest : public KeyboardFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because the lines below need its window.
        KeyboardFixture::SetUp();
        board = AnimatedGifBoard::initWithFrame(CGRectMake(0, 0, SCREEN_WIDTH, 179));
        board->setDelegate(chosen);
        // The board sits at the origin of a host 400 points down, so its coordinates differ from
        // those of the window and a mix-up of the two would show.
        host = std::make_shared<UIView>(CGRectMake(0, 400, SCREEN_WIDTH, 179));
        host->addSubview(board);
        window->addSubview(host);
    }

    static fs::path groupFolder(const std::string& name) { return bundle() / "dynamicexpression" / name; }

    // Looks at the direct subviews only and picks the buttons by type, so other views in the
    // scroll view don't count.
    std::vector<GifThumbnailButton*> thumbnails() const
    {
        std::vector<GifThumbnailButton*> found;
        for (const auto& view : board->uiscvAnimatedGif()->subviews()) {
            if (auto* button = dynamic_cast<GifThumbnailButton*>(view.get())) found.push_back(button);
        }
        return found;
    }

    // Finds a thumbnail by its tag, 1000 plus its position in the group, so the last of ten has
    // tag 1009. The reference holds only as long as the button stays in the scroll view; fetch it
    // anew after a reload.
    GifThumbnailButton& thumbnail(long index) const
    {
        auto* button = dynamic_cast<GifThumbnailButton*>(board->uiscvAnimatedGif()->viewWithTag(1000 + index).get());
        EXPECT_NE(button, nullptr) << index;
        return *button;
    }

    // Fires the scroll view's first recognizer directly, without waiting out a real hold. The
    // centre of the given view is converted with a null target, which means window coordinates.
    void press(UIGestureRecognizerState state, const UIView& over) const
    {
        auto& recognizer = *board->uiscvAnimatedGif()->gestureRecognizers().front();
        recognizer.fire(state, over.convertPoint_toView({over.bounds().midX(), over.bounds().midY()}, nullptr));
    }

    std::shared_ptr<AnimatedGifBoard> board;
    std::shared_ptr<UIView> host;
    std::shared_ptr<ChosenPictures> chosen = std::make_shared<ChosenPictures>();
};

}  // namespace

TEST_F(AnimatedGifBoardTest, TheHelperListsGroupsByNameAndTheirPicturesWithoutTheIcon)
{
    const std::string root = (bundle() / "dynamicexpression").string();
    EXPECT_EQ(AnimatedGifHelper::getAnimatedGifIcon(),
              (std::vector<std::string>{root + "/01_faces/expression@2x.png", root + "/02_hops/expression@2x.png"}));
    EXPECT_EQ(AnimatedGifHelper::getAnimatedGifFileName(1),
              (std::vector<std::string>{root + "/02_hops/pic_00.gif", root + "/02_hops/pic_00@2x.png",
                                        root + "/02_hops/pic_01.gif", root + "/02_hops/pic_01@2x.png",
                                        root + "/02_hops/pic_02.gif", root + "/02_hops/pic_02@2x.png"}));
    EXPECT_EQ(AnimatedGifHelper::getAnimatedGifFileName_pathExtension(0, "gif").size(), 10u);
    EXPECT_EQ(AnimatedGifHelper::getAnimatedGifFileName_pathExtension(0, "gif")[9], root + "/01_faces/pic_09.gif");
    EXPECT_TRUE(AnimatedGifHelper::getAnimatedGifFileName(2).empty());
    EXPECT_TRUE(AnimatedGifHelper::getAnimatedGifFileName(-1).empty());

    fs::remove_all(bundle() / "dynamicexpression");
    EXPECT_TRUE(AnimatedGifHelper::getAnimatedGifIcon().empty());
}

// A page holds four columns and two rows, so a 370 x 164 scroll view gives cells of 92.5 x 82.
// Thumbnail 7 is the last of page 1, at x 3 * 92.5 = 277.5 in the second row; thumbnail 8 starts
// the next page at x 370. Ten pictures need two pages, hence a content width of 740.
TEST_F(AnimatedGifBoardTest, ThumbnailsFillPagesOfEightAsTheyAreDecoded)
{
    board->reloadGifImage(0);
    EXPECT_TRUE(thumbnails().empty());  // decoding runs in the background
    finishBackgroundWork();

    ASSERT_EQ(thumbnails().size(), 10u);
    EXPECT_EQ(board->uipgcPages()->numberOfPages(), 2);
    const CGSize scroll = board->uiscvAnimatedGif()->frame().size;
    EXPECT_EQ(scroll, CGSizeMake(370, 164));
    EXPECT_EQ(board->uiscvAnimatedGif()->contentSize(), CGSizeMake(740, 164));
    EXPECT_EQ(thumbnail(0).frame(), CGRectMake(0, 0, 92.5, 82));
    EXPECT_EQ(thumbnail(7).frame(), CGRectMake(277.5, 82, 92.5, 82));
    EXPECT_EQ(thumbnail(8).frame(), CGRectMake(370, 0, 92.5, 82));  // first of page 2
    EXPECT_EQ(thumbnail(9).textTag(), (groupFolder("01_faces") / "pic_09@2x.png").string());

    // The second group: 3 thumbnails on one page.
    board->reloadGifImage(1);
    finishBackgroundWork();
    EXPECT_EQ(thumbnails().size(), 3u);
    EXPECT_EQ(board->uipgcPages()->numberOfPages(), 1);
    EXPECT_EQ(board->currentIndex(), 1);

    const auto picture = draw(*board, "animated_gif_board");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*board, "animated_gif_board"));
    ASSERT_NE(picture, nullptr);
    // A face in the middle of the first thumbnail, white where no fourth thumbnail is.
    EXPECT_NE(rgbAt(*picture, 5 + 46, 5 + 41), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(*picture, 5 + 92.5 * 3 + 46, 5 + 41), 0xFFFFFFu);
}

TEST_F(AnimatedGifBoardTest, EightThumbnailsMakeOnePageAndNineMakeTwo)
{
    for (const auto& [folder, count] : std::vector<std::pair<std::string, int>>{{"01_faces", 8}, {"02_hops", 9}}) {
        // Without this the old "pic_08" and "pic_09" of the ten faces would stay and be counted
        // with the eight new ones.
        fs::remove_all(groupFolder(folder));
        ASSERT_TRUE(KeyboardResources::writePictureGroup(bundle(), {folder, count}, 0));
    }
    board->reloadGifImage(0);
    finishBackgroundWork();
    EXPECT_EQ(board->uipgcPages()->numberOfPages(), 1);
    board->reloadGifImage(1);
    finishBackgroundWork();
    EXPECT_EQ(board->uipgcPages()->numberOfPages(), 2);
    EXPECT_EQ(thumbnail(8).frame().origin.x, board->uiscvAnimatedGif()->frame().size.width);
}

// Two loads start back to back, so results of the first may still arrive after the second has
// begun. Both the count of 3 and the folder of each thumbnail show that these late results are
// dropped.
TEST_F(AnimatedGifBoardTest, ThumbnailsOfAnEarlierGroupLoadAreNeverAdded)
{
    board->reloadGifImage(0);
    board->reloadGifImage(1);  // before any thumbnail of group 0 reached the view
    finishBackgroundWork();

    const auto shown = thumbnails();
    ASSERT_EQ(shown.size(), 3u);
    for (auto* button : shown) {
        EXPECT_EQ(fs::path(button->textTag()).parent_path(), groupFolder("02_hops")) << button->textTag();
    }
}

TEST_F(AnimatedGifBoardTest, ATapSendsTheGroupsAnimationAtTheThumbnailsPosition)
{
    board->reloadGifImage(0);
    finishBackgroundWork();
    // Thumbnail 9 lies on the second page, so the view must scroll by one page width before a tap
    // can reach it.
    board->uiscvAnimatedGif()->dragBy(-370, 0);  // to the second page
    EXPECT_EQ(board->uipgcPages()->currentPage(), 1);
    ASSERT_TRUE(UITestDriver::tap(thumbnail(9)));
    EXPECT_EQ(chosen->paths, (std::vector<std::string>{(groupFolder("01_faces") / "pic_09.gif").string()}));
}

TEST_F(AnimatedGifBoardTest, AThumbnailWithoutItsAnimationSendsNothing)
{
    // Only the animation goes; the still picture remains, so the thumbnail is still shown and can
    // be tapped.
    fs::remove(groupFolder("02_hops") / "pic_02.gif");
    board->reloadGifImage(1);
    finishBackgroundWork();
    ASSERT_EQ(thumbnails().size(), 3u);
    ASSERT_TRUE(UITestDriver::tap(thumbnail(2)));
    EXPECT_TRUE(chosen->paths.empty());
    // A neighbour that has its animation still sends its own, so the missing file doesn't shift
    // the others.
    ASSERT_TRUE(UITestDriver::tap(thumbnail(1)));
    EXPECT_EQ(chosen->paths, (std::vector<std::string>{(groupFolder("02_hops") / "pic_01.gif").string()}));
}

// Follows one hold across three columns. The bubble's arrow direction is 1 when it is pinned at
// the left, 0 when centred and 2 when pushed in from the right.
TEST_F(AnimatedGifBoardTest, AHeldFingerShowsTheBubbleOverTheThumbnailItRestsOn)
{
    board->reloadGifImage(0);
    finishBackgroundWork();
    const auto& bubble = ExpressionDetailPopupView::shared();
    EXPECT_EQ(bubble->frame().size, CGSizeMake(375 / 2.2, 667 / 2.2));

    // Leftmost column: pinned 12 from the left, the arrow over the thumbnail's centre.
    press(UIGestureRecognizerState::began, thumbnail(4));
    EXPECT_EQ(bubble->superview(), board.get());
    EXPECT_FALSE(bubble->isHidden());
    EXPECT_EQ(bubble->arrowDirection(), 1);
    EXPECT_DOUBLE_EQ(bubble->frame().origin.x, 12);
    // The thumbnail's centre is at 5 + 46.25 = 51.25. A bubble about 170 wide centred there would
    // start left of the board, so it stays at 12 and its arrow moves to 39.25 instead.
    EXPECT_DOUBLE_EQ(bubble->arrowPosition(), 5 + 46.25 - 12);
    // The bubble ends where the second row begins, at y 87. As it is about 303 high, its top lies
    // above the board.
    EXPECT_DOUBLE_EQ(bubble->frame().origin.y, 5 + 82 - bubble->frame().size.height);
    EXPECT_EQ(bubble->gifImagePath(), thumbnail(4).textTag());
    ASSERT_NE(bubble->imageView()->image(), nullptr);

    // Sliding to the third column moves it, centred over that thumbnail.
    press(UIGestureRecognizerState::changed, thumbnail(6));
    EXPECT_EQ(bubble->arrowDirection(), 0);
    EXPECT_DOUBLE_EQ(bubble->frame().origin.x + bubble->frame().size.width / 2, 5 + 92.5 * 2 + 46.25);
    EXPECT_EQ(bubble->gifImagePath(), thumbnail(6).textTag());
    // The bubble's white box covers the face of the thumbnail above the held one.
    const CGPoint aboveHeld{5 + 92.5 * 2 + 46.25, 5 + 41};
    const auto picture = draw(*board, "animated_gif_bubble");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*board, "animated_gif_bubble"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(rgbAt(*picture, aboveHeld.x, aboveHeld.y), 0xFFFFFFu);
    // Hiding the bubble and drawing again proves that the white came from it and not from an empty
    // cell. It is shown again afterwards because the hold is still going on.
    bubble->setHidden(true);
    EXPECT_NE(rgbAt(*draw(*board, "animated_gif_no_bubble"), aboveHeld.x, aboveHeld.y), 0xFFFFFFu);
    bubble->setHidden(false);

    // The last column pushes it to the right.
    press(UIGestureRecognizerState::changed, thumbnail(7));
    EXPECT_EQ(bubble->arrowDirection(), 2);
    // Centred over the last column it would pass the right edge, so its right side stays 24 points
    // short of the scroll view's, at 375 - 24 = 351.
    EXPECT_DOUBLE_EQ(bubble->frame().origin.x, 5 + 92.5 * 4 - bubble->frame().size.width - 24);

    press(UIGestureRecognizerState::ended, thumbnail(7));
    EXPECT_TRUE(bubble->isHidden());
}

// The refused picture must cost only its own image: the button keeps its place and tag, the next
// thumbnail still decodes, and the bubble opens without a picture. A tap still sends the
// animation, which is a separate file and was not replaced.
TEST_F(AnimatedGifBoardTest, AThumbnailPastThePixelLimitIsRefusedAndLeavesItsButtonBlank)
{
    // A few bytes that claim a frame of 65535 x 65535 pixels.
    const std::string bomb = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0,
                              '\xFF', '\xFF', '\xFF', '\xFF', 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
    ASSERT_TRUE(oskit::FileManager::writeAtomically(groupFolder("02_hops") / "pic_01@2x.png", bomb));
    board->reloadGifImage(1);
    finishBackgroundWork();
    ASSERT_EQ(thumbnails().size(), 3u);
    EXPECT_EQ(thumbnail(1).currentImage(), nullptr);
    EXPECT_NE(thumbnail(2).currentImage(), nullptr);

    press(UIGestureRecognizerState::began, thumbnail(1));
    EXPECT_EQ(ExpressionDetailPopupView::shared()->imageView()->image(), nullptr);
    ASSERT_TRUE(UITestDriver::tap(thumbnail(1)));
    EXPECT_EQ(chosen->paths, (std::vector<std::string>{(groupFolder("02_hops") / "pic_01.gif").string()}));
}
