/*
 * Lays emoji out in pages of equal cells and turns finger events into a chosen emoji. The layout
 * runs in the background from copied values and hands each cell to the main queue, while the page
 * arithmetic is shared with the finger lookup and the bubble, so all of them must agree on the
 * skipped delete cell. A touch starts a hold timer and remembers an index; moving early turns it
 * into a scroll, and moving after the hold slides the choice. Lifting reports the remembered
 * index, and every touch finishes through touchesCancelled_withEvent, which resets the state.
 */
#include "ZULPro/view/message/keyboard/EmojiBoard.h"

#include <algorithm>
#include <cmath>

#include "ZULPro/view/message/input/ZEmojiHelper.h"
#include "ZULPro/view/message/keyboard/EmojiView.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIButton.h"

using namespace oskit::ui;

// At least one row is kept, since the cell height divides by the row count.
EmojiBoard::EmojiBoard(CGRect frame, int rows)
    : UIScrollView(frame), mRow_(std::max(rows, 1)), mEmojis_(ZEmojiHelper::getEmojis())
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
}

std::shared_ptr<EmojiBoard> EmojiBoard::initWithFrame_andRows(CGRect frame, int rows)
{
    auto keyboard = std::make_shared<EmojiBoard>(frame, rows);
    // Must follow make_shared: the layout calls shared_from_this, which does not work inside the
    // constructor.
    keyboard->_loadEmojis();
    return keyboard;
}

// With 4 rows this is 8 × 4 - 1 = 31.
long EmojiBoard::emojisPerPage(int rows) { return COLUMNS * std::max(rows, 1) - 1; }

long EmojiBoard::pageCount(long emojis, int rows)
{
    // Rounds up: with 31 per page, 62 emoji need 2 pages and 63 need 3.
    const long perPage = emojisPerPage(rows);
    return std::max(1L, (emojis + perPage - 1) / perPage);
}

EmojiBoard::Cell EmojiBoard::cellOf(long index) const
{
    // With 4 rows, index 40 leaves slot 9 on page 1, which is column 1, row 1.
    const long slot = index % emojisPerPage(mRow_);
    return {index / emojisPerPage(mRow_), slot % COLUMNS, slot / COLUMNS};
}

CGSize EmojiBoard::cellSize() const
{
    const CGSize size = frame().size;
    return {size.width / COLUMNS, size.height / mRow_};
}

void EmojiBoard::_loadEmojis()
{
    // The cells' places are worked out in the background; each cell, then each page's delete
    // key and last the bubble join the keyboard in main-queue tasks of their own, in that order.
    std::weak_ptr<EmojiBoard> weak = std::static_pointer_cast<EmojiBoard>(shared_from_this());
    // The background task works on these copies and never touches the view. The frame should stay
    // as it is from here on: emoji cells keep these sizes, while the delete keys, the finger
    // lookup and the bubble read the current frame.
    const CGSize size = frame().size;
    const CGSize cell = cellSize();
    const auto emojis = mEmojis_;
    const int rows = mRow_;
    oskit::GlobalQueue::async([weak, size, cell, emojis, rows] {
        long column = 0, row = 0, page = 0;
        for (const auto& emoji : emojis) {
            // Checked before an emoji is placed, not after, so a last page that is exactly full
            // does not open an empty one. This keeps the layout in step with pageCount.
            if (column == COLUMNS - 1 && row == rows - 1) {  // the delete key's cell
                column = 0;
                row = 0;
                ++page;
            }
            const CGRect frame = CGRectMake(cell.width * column + size.width * page, cell.height * row, cell.width,
                                            cell.height);
            oskit::MainQueue::async([weak, emoji, frame] {
                // If the keyboard has gone in the meantime, its remaining cells are simply
                // dropped.
                if (auto keyboard = weak.lock()) keyboard->addEmojiView(emoji, frame);
            });
            if (++column == COLUMNS) {
                column = 0;
                if (++row == rows) {
                    row = 0;
                    ++page;
                }
            }
        }
        const long pages = pageCount(static_cast<long>(emojis.size()), rows);
        oskit::MainQueue::async([weak, pages] {
            auto keyboard = weak.lock();
            if (!keyboard) return;
            for (long p = 0; p < pages; ++p) keyboard->addDeleteButton(p);
            keyboard->addBubble();
        });
    });
}

void EmojiBoard::addEmojiView(const std::string& emoji, CGRect frame)
{
    addSubview(std::make_shared<EmojiView>(frame, emoji));
}

void EmojiBoard::addDeleteButton(long page)
{
    const CGSize size = frame().size;
    const CGSize cell = cellSize();
    // The right edge of the page less one cell: for page 1 of a 320-wide keyboard with 40-wide
    // cells, x is 640 - 40 = 600. The key sits 8 points higher than the bottom row.
    auto button = std::make_shared<UIButton>(CGRectMake(static_cast<double>(page + 1) * size.width - cell.width,
                                                        size.height - cell.height - 8, cell.width, cell.height));
    button->setImage_forState(UIImage::imageNamed("emojiDelete.png"), UIControlStateNormal);
    button->setTitleColor_forState(UIColor::colorWithRGBHex(0x333333), UIControlStateNormal);
    button->addTarget_action_forControlEvents(std::static_pointer_cast<EmojiBoard>(shared_from_this()),
                                              &EmojiBoard::_deleteButtonPressed, UIControlEventTouchUpInside);
    addSubview(button);
}

void EmojiBoard::addBubble()
{
    // Until this runs mEmojiLayer_ is null, so code that uses the bubble checks it first.
    mEmojiLayer_ = std::make_shared<EmojiViewLayer>();
    mEmojiLayer_->setHidden(true);
    addSubview(mEmojiLayer_);
}

// The reverse of cellOf. On a 320 × 160 keyboard with 4 rows, the point (370, 50) is on page 1,
// column 1, row 1, so the index is 1 + 8 + 31 = 40.
long EmojiBoard::_indexWithEvent(CGPoint point) const
{
    const CGSize size = frame().size;
    const CGSize cell = cellSize();
    // Negative points must go here, because truncation would turn -0.5 into cell 0.
    if (size.width <= 0 || point.x < 0 || point.y < 0) return -1;
    const long page = static_cast<long>(std::trunc(point.x / size.width));
    // The finger's place on its page; rows are measured in the cells' own height.
    const long column = static_cast<long>(std::trunc((point.x - static_cast<double>(page) * size.width) / cell.width));
    const long row = static_cast<long>(std::trunc(point.y / cell.height));
    if (column >= COLUMNS || row >= mRow_) return -1;
    if (column == COLUMNS - 1 && row == mRow_ - 1) return -1;
    const long index = column + COLUMNS * row + emojisPerPage(mRow_) * page;
    // Cells after the last emoji on the final page have an index past the list.
    return index < static_cast<long>(mEmojis_.size()) ? index : -1;
}

void EmojiBoard::touchesBegan_withEvent(CGPoint point)
{
    mIsScroll_ = false;
    std::weak_ptr<EmojiBoard> weak = std::static_pointer_cast<EmojiBoard>(shared_from_this());
    mTimer_ = oskit::Timer::scheduled(HOLD_MILLIS, false, [weak] {
        if (auto keyboard = weak.lock()) keyboard->holdFired();
    });
    // A touch that misses leaves the index alone; the end of the touch before has set it to -1.
    if (const long index = _indexWithEvent(point); index >= 0) mTouchedIndex_ = index;
}

void EmojiBoard::holdFired()
{
    // Despite its name, the flag now means that the hold has fired: the finger picks emoji, and
    // moves no longer scroll.
    mIsScroll_ = true;
    _updateWithIndex(mTouchedIndex_);
}

void EmojiBoard::touchesMoved_withEvent(CGPoint point)
{
    // Any move before the hold drops the timer, so that touch can no longer turn into a hold.
    mTimer_.reset();
    if (mIsScroll_) {
        setScrollEnabled(false);
        const long index = _indexWithEvent(point);
        // Over the delete key or an empty cell the last emoji and its bubble stay, and lifting
        // there still chooses that emoji.
        if (index >= 0 && index != mTouchedIndex_) {
            mTouchedIndex_ = index;
            _updateWithIndex(index);
        }
        return;
    }
    // Moving before the hold is a scroll: the bubble goes and lifting chooses nothing.
    if (mEmojiLayer_) mEmojiLayer_->setAlpha(0);
    setScrollEnabled(true);
    mTouchedIndex_ = -1;
}

void EmojiBoard::touchesEnded_withEvent(CGPoint)
{
    mTimer_.reset();
    auto receiver = mEmojiDelegate();
    // The choice is the remembered index, not the place of lifting, and -1 after a scroll or a
    // miss reports nothing. The reset below must come after this, since it clears the index.
    if (receiver && mTouchedIndex_ >= 0 && mTouchedIndex_ < static_cast<long>(mEmojis_.size()))
        receiver->didTouchEmojiView_touchedEmoji(*this, mEmojis_[static_cast<size_t>(mTouchedIndex_)]);
    touchesCancelled_withEvent();
}

void EmojiBoard::touchesCancelled_withEvent()
{
    mTimer_.reset();
    setScrollEnabled(true);
    mIsScroll_ = false;
    mTouchedIndex_ = -1;
    if (mEmojiLayer_) mEmojiLayer_->setAlpha(0);
}

bool EmojiBoard::handleTap(CGPoint point)
{
    // Both events come straight after each other, so a tap chooses without waiting for the hold.
    touchesBegan_withEvent(point);
    touchesEnded_withEvent(point);
    return true;
}

void EmojiBoard::_deleteButtonPressed()
{
    if (auto receiver = mEmojiDelegate()) receiver->didTouchEmojiViewDeleted(*this);
}

void EmojiBoard::_updateWithIndex(long index)
{
    if (!mEmojiLayer_ || index < 0 || index >= static_cast<long>(mEmojis_.size())) return;
    const CGSize size = frame().size;
    const CGSize cell = cellSize();
    const Cell place = cellOf(index);
    // The end of a touch sets alpha to 0, while hideBubble sets hidden, so showing the bubble has
    // to undo both.
    mEmojiLayer_->setAlpha(1);
    mEmojiLayer_->setMEmoji(mEmojis_[static_cast<size_t>(index)]);
    // The heights cancel out so that the bubble's bottom lies 6 points above the bottom of the
    // cell, whatever HEIGHT is: with 40-high cells, row 1 gives 80 - 6 = 74. The bubble grows
    // upwards from there.
    mEmojiLayer_->setFrame(CGRectMake(
        cell.width * place.column + size.width * place.page + (cell.width - 45) / 2 - 18,
        cell.height * place.row - 6 - (EmojiViewLayer::HEIGHT - cell.height), EmojiViewLayer::WIDTH,
        EmojiViewLayer::HEIGHT));
    bringSubviewToFront(mEmojiLayer_.get());
    mEmojiLayer_->setHidden(false);
}

void EmojiBoard::hideBubble()
{
    if (mEmojiLayer_) mEmojiLayer_->setHidden(true);
}
