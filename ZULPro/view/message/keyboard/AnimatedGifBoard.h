#pragma once
// The animated-picture panel: one group of the bundle's animated pictures as pages of 4 × 2
// thumbnails with dots below. Thumbnails are decoded off the main thread and appear one by one;
// a tap hands the group's animated picture to the delegate, and a held finger shows it in the
// preview bubble.

#include <cstdint>
#include <memory>

#include "ZULPro/view/message/keyboard/AnimatedGifDelegate.h"
#include "ZULPro/view/message/keyboard/GifThumbnailButton.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UIPageControl.h"
#include "oskit/ui/UIScrollView.h"

class AnimatedGifBoard : public oskit::ui::UIView, public oskit::ui::UIScrollViewDelegate {
    OSKIT_CLASS(AnimatedGifBoard, oskit::ui::UIView)

public:
    static constexpr int COLUMNS = 4;
    static constexpr int ROWS = 2;
    static constexpr double DOTS_HEIGHT = 15;
    static constexpr double INSET = 5;
    static constexpr double PRESS_SECONDS = 0.3;

    explicit AnimatedGifBoard(oskit::ui::CGRect frame);
    static std::shared_ptr<AnimatedGifBoard> initWithFrame(oskit::ui::CGRect frame);

    // Shows group g: the old thumbnails go at once, the new ones arrive from the background.
    void reloadGifImage(long group);

    long currentIndex() const { return currentIndex_; }
    const std::shared_ptr<oskit::ui::UIPageControl>& uipgcPages() const { return uipgcPages_; }
    const std::shared_ptr<oskit::ui::UIScrollView>& uiscvAnimatedGif() const { return uiscvAnimatedGif_; }
    std::shared_ptr<AnimatedGifDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AnimatedGifDelegate> delegate) { delegate_ = std::move(delegate); }

    void _emojiButtonClicked(oskit::ui::UIControl& sender);
    void scrollViewViewLongPress(oskit::ui::UIGestureRecognizer& recognizer);
    void scrollViewDidEndDecelerating(oskit::ui::UIScrollView& scrollView) override;

private:
    void _makeView();
    void _uipgcPagesValueChanged();
    void addThumbnail(std::uint64_t load, long index, const std::string& path,
                      std::shared_ptr<oskit::ui::UIImage> picture, oskit::ui::CGRect frame);
    void reloadPopView(oskit::ui::CGPoint fingerInScrollView);
    std::shared_ptr<GifThumbnailButton> thumbnailAt(oskit::ui::CGPoint pointInScrollView) const;

    long currentIndex_ = 0;
    std::shared_ptr<oskit::ui::UIPageControl> uipgcPages_;
    std::shared_ptr<oskit::ui::UIScrollView> uiscvAnimatedGif_;
    std::weak_ptr<AnimatedGifDelegate> delegate_;
    // Counts the loads, so thumbnails still on their way from an earlier group are dropped.
    std::uint64_t load_ = 0;
};
