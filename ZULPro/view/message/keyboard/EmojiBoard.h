#pragma once
// The system-emoji keyboard: pages of 8 columns × R rows of emoji, the last cell of every page
// a delete key. A quick tap chooses the emoji under the finger; a finger held for 0.1 s shows
// the emoji in a bubble and may slide to another before lifting. Cells are laid out in the
// background and join the view on the main queue one by one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/message/keyboard/EmojiViewDelegate.h"
#include "ZULPro/view/message/keyboard/EmojiViewLayer.h"
#include "oskit/foundation/Timer.h"
#include "oskit/ui/UIScrollView.h"

class EmojiBoard : public oskit::ui::UIScrollView {
    OSKIT_CLASS(EmojiBoard, oskit::ui::UIScrollView)

public:
    static constexpr int COLUMNS = 8;
    static constexpr std::int64_t HOLD_MILLIS = 100;

    EmojiBoard(oskit::ui::CGRect frame, int rows);
    // The keyboard, empty until its background layout has reached the main queue.
    static std::shared_ptr<EmojiBoard> initWithFrame_andRows(oskit::ui::CGRect frame, int rows);

    // Emoji a page holds: every cell but the delete key.
    static long emojisPerPage(int rows);
    // Pages the layout fills for the count (at least one, which carries a delete key).
    static long pageCount(long emojis, int rows);

    // Finger events, the point in the keyboard's content coordinates.
    void touchesBegan_withEvent(oskit::ui::CGPoint point);
    void touchesMoved_withEvent(oskit::ui::CGPoint point);
    void touchesEnded_withEvent(oskit::ui::CGPoint point);
    // The finger became a scroll or was taken away: nothing is chosen.
    void touchesCancelled_withEvent();
    // A tap that reaches the keyboard itself (the delete keys take their own).
    bool handleTap(oskit::ui::CGPoint point) override;
    void _deleteButtonPressed();
    void hideBubble();

    // The emoji under the point, -1 for the delete key, an empty cell or outside the cells.
    long _indexWithEvent(oskit::ui::CGPoint point) const;

    bool mIsScroll() const { return mIsScroll_; }
    int mRow() const { return mRow_; }
    long mTouchedIndex() const { return mTouchedIndex_; }
    const std::vector<std::string>& mEmojis() const { return mEmojis_; }
    const std::shared_ptr<EmojiViewLayer>& mEmojiLayer() const { return mEmojiLayer_; }
    std::shared_ptr<EmojiViewDelegate> mEmojiDelegate() const { return mEmojiDelegate_.lock(); }
    void setMEmojiDelegate(std::weak_ptr<EmojiViewDelegate> delegate) { mEmojiDelegate_ = std::move(delegate); }

private:
    struct Cell {
        long page, column, row;
    };
    Cell cellOf(long index) const;
    oskit::ui::CGSize cellSize() const;
    void _loadEmojis();
    void addEmojiView(const std::string& emoji, oskit::ui::CGRect frame);
    void addDeleteButton(long page);
    void addBubble();
    void holdFired();
    void _updateWithIndex(long index);

    bool mIsScroll_ = false;
    int mRow_;
    long mTouchedIndex_ = -1;
    std::vector<std::string> mEmojis_;
    std::shared_ptr<EmojiViewLayer> mEmojiLayer_;
    std::weak_ptr<EmojiViewDelegate> mEmojiDelegate_;
    std::unique_ptr<oskit::Timer> mTimer_;
};
