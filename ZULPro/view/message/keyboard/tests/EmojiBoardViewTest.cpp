/*
 * Drives the emoji keyboard in a window and checks its layout, drawn pixels, taps, held touches
 * and paging. Each test builds a keyboard on a screen 375 points wide and reaches its EmojiBoard;
 * input goes through the window or straight to the board's handlers, and a recording delegate
 * collects the choices. Expected frames follow from eight columns by the row count, with the last
 * cell of a page given to the delete key. Window points need the keyboard's top and the board's
 * inset of 5 added, while the handlers take the board's own coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZULPro/view/message/input/ZEmojiHelper.h"
#include "ZULPro/view/message/keyboard/EmojiBoardView.h"
#include "ZULPro/view/message/keyboard/EmojiView.h"
#include "ZULPro/view/message/keyboard/ExpressionBoardView.h"
#include "ZULPro/view/message/keyboard/tests/KeyboardFixture.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Records choices and deletions in one list, so a test can check their order as well as their
// content.
class ChosenEmoji : public EmojiViewDelegate {
public:
    void didTouchEmojiView_touchedEmoji(EmojiBoard&, const std::string& emoji) override { chosen.push_back(emoji); }
    void didTouchEmojiViewDeleted(EmojiBoard&) override { chosen.push_back("delete"); }
    std::vector<std::string> chosen;
};

class EmojiBoardViewTest : public KeyboardFixture {
protected:
    static constexpr double TOP = 451;

    // The delegate travels as a weak pointer, so the caller must hold its owner for as long as
    // callbacks are expected. Queued background work is finished before returning, so the checks
    // that follow do not race with it.
    std::shared_ptr<EmojiBoardView> showKeyboard(int rows, std::weak_ptr<EmojiViewDelegate> delegate)
    {
        auto view = EmojiBoardView::initWithFrame_andRows_withDelegate(CGRectMake(0, TOP, SCREEN_WIDTH, 216), rows,
                                                                      std::move(delegate));
        window->addSubview(view);
        finishBackgroundWork();
        return view;
    }

    // Collects the direct subviews that are EmojiView, in subview order. The tests use a position
    // in this list as the emoji's index, so that order matters.
    static std::vector<EmojiView*> cells(EmojiBoard& keyboard)
    {
        std::vector<EmojiView*> found;
        for (const auto& view : keyboard.subviews())
            if (auto* cell = dynamic_cast<EmojiView*>(view.get())) found.push_back(cell);
        return found;
    }

    // Tells the delete keys from the emoji cells by type alone, so it relies on the cells not
    // being UIButtons. The keys come in page order: the first belongs to page 1.
    static std::vector<UIButton*> deleteKeys(EmojiBoard& keyboard)
    {
        std::vector<UIButton*> found;
        for (const auto& view : keyboard.subviews())
            if (auto* button = dynamic_cast<UIButton*>(view.get())) found.push_back(button);
        return found;
    }

    // The centre of a cell of the first page, in the keyboard's coordinates.
    static CGPoint cellCentre(const EmojiBoard& keyboard, long column, long row)
    {
        const CGSize size = keyboard.frame().size;
        // With three rows on a 375 by 196 board, column 3 and row 1 give x = 46.875 * 3.5 = 164.06
        // and y = 65.33 * 1.5 = 98.
        return {size.width / 8 * (static_cast<double>(column) + 0.5),
                size.height / keyboard.mRow() * (static_cast<double>(row) + 0.5)};
    }

    // The keyboard gets this as a weak pointer, so the member keeps the recorder alive through the
    // test.
    std::shared_ptr<ChosenEmoji> chosen = std::make_shared<ChosenEmoji>();
};

}  // namespace

TEST_F(EmojiBoardViewTest, ThreeRowsHold23EmojiAPageWithTheDeleteKeyLast)
{
    auto view = showKeyboard(3, chosen);
    auto& keyboard = *view->mEmojiBoard();
    EXPECT_EQ(keyboard.frame(), CGRectMake(0, 5, 375, 196));
    const auto shown = cells(keyboard);
    ASSERT_EQ(shown.size(), ZEmojiHelper::getEmojis().size());
    const double cellHeight = 196 / 3.0;
    // Index 22 is 2 * 8 + 6, so it sits in column 6 of row 2. The place after it belongs to the
    // delete key, which pushes index 23 to the next page.
    EXPECT_EQ(shown[22]->frame(), CGRectMake(375 / 8.0 * 6, cellHeight * 2, 375 / 8.0, cellHeight));
    EXPECT_EQ(shown[23]->frame(), CGRectMake(375, 0, 375 / 8.0, cellHeight));  // page 2 begins
    EXPECT_EQ(shown[23]->mEmoji(), ZEmojiHelper::getEmojis()[23]);
    const auto deletes = deleteKeys(keyboard);
    ASSERT_EQ(deletes.size(), 3u);
    // The key has the size of a cell but is lifted 8 points: it starts at 196 - 65.33 - 8 =
    // 122.67, where its row starts at 130.67.
    EXPECT_EQ(deletes[0]->frame(), CGRectMake(375 - 375 / 8.0, 196 - cellHeight - 8, 375 / 8.0, cellHeight));
    EXPECT_EQ(view->mUipgcPages()->numberOfPages(), 3);
    EXPECT_EQ(view->mUipgcPages()->frame(), CGRectMake(0, 191, 375, 15));
    EXPECT_EQ(keyboard.contentSize(), CGSizeMake(1125, 196));
    ASSERT_NE(keyboard.mEmojiLayer(), nullptr);
    EXPECT_TRUE(keyboard.mEmojiLayer()->isHidden());

    const auto picture = draw(*view, "emoji_keyboard");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*view, "emoji_keyboard"));
    ASSERT_NE(picture, nullptr);
    // The picture covers the whole view, so the board's inset of 5 is added to each y taken from
    // the board.
    const CGPoint first = cellCentre(keyboard, 0, 0);
    EXPECT_NE(rgbAt(*picture, first.x, 5 + first.y), 0xF4F5F8u);  // the first emoji is drawn
    EXPECT_EQ(rgbAt(*picture, 375 / 8.0 * 7 + 2, 5 + 3), 0xF4F5F8u);  // the background between cells
    EXPECT_EQ(rgbAt(*picture, 375 - 375 / 16.0, 5 + 196 - 8 - cellHeight / 2), 0x333333u);  // the delete key
}

// Every row count gives as many dots and delete keys as pages the emoji fill, and the last
// emoji lies within the scrollable width.
TEST_F(EmojiBoardViewTest, DotsDeleteKeysAndWidthFollowThePagesFilled)
{
    const long count = static_cast<long>(ZEmojiHelper::getEmojis().size());
    for (int rows : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(rows);
        auto view = showKeyboard(rows, chosen);
        auto& keyboard = *view->mEmojiBoard();
        // Rounds count / (8 * rows - 1) up, as each page gives one cell to the delete key. For 60
        // emoji in one row that is (60 + 6) / 7 = 9 pages.
        const long pages = (count + 8 * rows - 2) / (8 * rows - 1);
        EXPECT_EQ(view->mUipgcPages()->numberOfPages(), pages);
        EXPECT_EQ(static_cast<long>(deleteKeys(keyboard).size()), pages);
        EXPECT_EQ(keyboard.contentSize().width, 375.0 * static_cast<double>(pages));
        EXPECT_LE(cells(keyboard).back()->frame().maxX(), keyboard.contentSize().width);
        // Takes this keyboard down before the next row count puts another in the same place.
        view->removeFromSuperview();
    }
}

// The cells are 65 points high but 47 wide: a finger picks the emoji of the cell it touches.
TEST_F(EmojiBoardViewTest, ATapOnEveryCellChoosesItsEmojiAndTheDeleteKeyDeletes)
{
    auto view = showKeyboard(3, chosen);
    auto& keyboard = *view->mEmojiBoard();
    std::vector<std::string> expected;
    for (long row = 0; row < 3; ++row) {
        for (long column = 0; column < 8; ++column) {
            const CGPoint centre = cellCentre(keyboard, column, row);
            // The centre of row 0 is 32.67 down the board, so the tap lands at y = 451 + 5 + 32.67
            // = 488.67 in the window.
            ASSERT_TRUE(UITestDriver::tapAtPoint(*window, {centre.x, TOP + 5 + centre.y}));
            // Emoji run along the rows: column 3 of row 1 is emoji 3 + 8 = 11. The centre of the
            // last cell, 163.33 down, still falls on the lifted delete key, which spans 122.67 to
            // 188.
            expected.push_back(column == 7 && row == 2 ? "delete"
                                                       : ZEmojiHelper::getEmojis()[static_cast<size_t>(column + 8 * row)]);
        }
    }
    EXPECT_EQ(chosen->chosen, expected);
}

TEST_F(EmojiBoardViewTest, AHeldFingerShowsTheBubbleAndSlidesToAnotherEmoji)
{
    auto view = showKeyboard(3, chosen);
    auto& keyboard = *view->mEmojiBoard();
    const auto& emojis = ZEmojiHelper::getEmojis();
    // Calling the handler directly leaves the finger down, so the hold time can pass before the
    // release.
    keyboard.touchesBegan_withEvent(cellCentre(keyboard, 2, 0));
    EXPECT_TRUE(keyboard.mEmojiLayer()->isHidden());
    clock.clock().advanceMillis(0);
    oskit::MainQueue::advanceBy(EmojiBoard::HOLD_MILLIS);
    ASSERT_TRUE(keyboard.mIsScroll());
    const auto& bubble = *keyboard.mEmojiLayer();
    EXPECT_FALSE(bubble.isHidden());
    EXPECT_EQ(bubble.mEmoji(), emojis[2]);
    const double cellWidth = 375 / 8.0, cellHeight = 196 / 3.0;
    // The bubble is centred on the 45-point emoji with 18 points to spare on each side, plus a
    // point of rounding, and ends 6 points above the cell's bottom: -51.67 + 111 = 59.33 against
    // 65.33.
    EXPECT_EQ(bubble.frame(), CGRectMake(cellWidth * 2 + (cellWidth - 45) / 2 - 18, -6 - (111 - cellHeight), 82, 111));

    keyboard.touchesMoved_withEvent(cellCentre(keyboard, 3, 1));
    EXPECT_FALSE(keyboard.isScrollEnabled());
    EXPECT_EQ(bubble.mEmoji(), emojis[11]);
    const auto picture = draw(*view, "emoji_keyboard_bubble");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*view, "emoji_keyboard_bubble"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(rgbAt(*picture, bubble.frame().midX(), 5 + bubble.frame().maxY() - 4), 0x8CC8F2u);  // bubble's foot

    // That cell holds no emoji, so the last one touched stays chosen: lifting the finger here
    // gives emoji 11 and no deletion.
    keyboard.touchesMoved_withEvent(cellCentre(keyboard, 7, 2));  // onto the delete key's cell
    keyboard.touchesEnded_withEvent(cellCentre(keyboard, 7, 2));
    EXPECT_EQ(chosen->chosen, std::vector<std::string>{emojis[11]});
    // The end of the touch clears the bubble's alpha, gives scrolling back and resets the touched
    // index to -1, the value for no cell.
    EXPECT_EQ(bubble.alpha(), 0);
    EXPECT_TRUE(keyboard.isScrollEnabled());
    EXPECT_EQ(keyboard.mTouchedIndex(), -1);
}

TEST_F(EmojiBoardViewTest, AFingerThatMovesBeforeTheHoldScrollsAndChoosesNothing)
{
    auto view = showKeyboard(3, chosen);
    auto& keyboard = *view->mEmojiBoard();
    keyboard.touchesBegan_withEvent(cellCentre(keyboard, 1, 1));
    // No time has passed since the touch began, so this move counts as a scroll. It ends the hold,
    // and the later release has no emoji to choose.
    keyboard.touchesMoved_withEvent(cellCentre(keyboard, 0, 1));
    oskit::MainQueue::advanceBy(EmojiBoard::HOLD_MILLIS);  // the hold timer was stopped
    EXPECT_FALSE(keyboard.mIsScroll());
    keyboard.touchesEnded_withEvent(cellCentre(keyboard, 0, 1));
    EXPECT_TRUE(chosen->chosen.empty());

    keyboard.dragBy(-375, 0);
    EXPECT_EQ(view->mUipgcPages()->currentPage(), 1);
}

TEST_F(EmojiBoardViewTest, AnEmptyCellOfTheLastPageChoosesNothing)
{
    auto view = showKeyboard(3, chosen);
    auto& keyboard = *view->mEmojiBoard();
    keyboard.dragBy(-750, 0);  // the third page holds emoji 46 to 59
    // Column 6 of row 2 is place 22 on its page, which would be emoji 46 + 22 = 68, past the last
    // one.
    const CGPoint lastCell = cellCentre(keyboard, 6, 2);
    ASSERT_TRUE(UITestDriver::tapAtPoint(*window, {lastCell.x, TOP + 5 + lastCell.y}));
    EXPECT_TRUE(chosen->chosen.empty());
    // _indexWithEvent takes content coordinates, so the third page starts at x = 750. Points left
    // of the content or below the board's 196 points also give -1.
    EXPECT_EQ(keyboard._indexWithEvent({750 + lastCell.x, lastCell.y}), -1);
    EXPECT_EQ(keyboard._indexWithEvent({750 + 1, 1}), 46);
    EXPECT_EQ(keyboard._indexWithEvent({-1, 1}), -1);
    EXPECT_EQ(keyboard._indexWithEvent({1, 196 + 1}), -1);
}

TEST_F(EmojiBoardViewTest, TheEmoticonContainerPassesEmojiChoicesToItsHost)
{
    class Host : public ExpressionBoardViewDelegate {
    public:
        void didTouchEmojiView_touchedEmoji(EmojiBoard&, const std::string& emoji) override { calls.push_back(emoji); }
        void didTouchEmojiViewDeleted(EmojiBoard&) override { calls.push_back("delete"); }
        std::vector<std::string> calls;
    };
    auto host = std::make_shared<Host>();
    auto container = ExpressionBoardView::initWithFrame(CGRectMake(0, 0, SCREEN_WIDTH, 216));
    container->setDelegate(host);
    // The container stands between the two: the board calls it as an EmojiViewDelegate, and it
    // must repeat the call to its own delegate, the host.
    auto view = showKeyboard(3, std::static_pointer_cast<EmojiViewDelegate>(container));
    auto& keyboard = *view->mEmojiBoard();
    keyboard.handleTap(cellCentre(keyboard, 0, 0));
    deleteKeys(keyboard).front()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(host->calls, (std::vector<std::string>{ZEmojiHelper::getEmojis()[0], "delete"}));
}
