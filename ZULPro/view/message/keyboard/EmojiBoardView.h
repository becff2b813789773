#pragma once
// The system-emoji keyboard as a host places it: a background picture, the keyboard and its
// page dots, one dot for every page the keyboard fills.

#include <memory>

#include "ZULPro/view/message/keyboard/EmojiBoard.h"
#include "ZULPro/view/message/keyboard/EmojiViewDelegate.h"
#include "oskit/ui/UIPageControl.h"

class EmojiBoardView : public oskit::ui::UIView, public oskit::ui::UIScrollViewDelegate {
    OSKIT_CLASS(EmojiBoardView, oskit::ui::UIView)

public:
    explicit EmojiBoardView(oskit::ui::CGRect frame);
    static std::shared_ptr<EmojiBoardView> initWithFrame_andRows_withDelegate(
        oskit::ui::CGRect frame, int rows, std::weak_ptr<EmojiViewDelegate> delegate);

    const std::shared_ptr<oskit::ui::UIPageControl>& mUipgcPages() const { return mUipgcPages_; }
    const std::shared_ptr<EmojiBoard>& mEmojiBoard() const { return mEmojiBoard_; }

    void scrollViewDidEndDecelerating(oskit::ui::UIScrollView& scrollView) override;

private:
    void build(int rows, std::weak_ptr<EmojiViewDelegate> delegate);
    void pagesValueChanged();

    std::shared_ptr<oskit::ui::UIPageControl> mUipgcPages_;
    std::shared_ptr<EmojiBoard> mEmojiBoard_;
};
