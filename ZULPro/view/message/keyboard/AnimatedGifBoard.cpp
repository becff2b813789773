/*
 * Shows one group of animated pictures as pages of thumbnails, with page dots below and an
 * enlarged preview under a held finger. Choosing a group clears the old buttons, lays out the
 * pages and starts decoding on a background queue; each finished thumbnail returns to the main
 * queue and becomes a button. A tap looks up the animation at the button's position and passes it
 * to the delegate. Views are touched on the main queue only, and a load counter shared by both
 * sides keeps late thumbnails of an earlier group out.
 */
#include "ZULPro/view/message/keyboard/AnimatedGifBoard.h"

#include <cmath>

#include "ZULPro/view/message/keyboard/AnimatedGifHelper.h"
#include "ZULPro/view/message/keyboard/ExpressionDetailPopupView.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UILongPressGestureRecognizer.h"

using namespace oskit::ui;

AnimatedGifBoard::AnimatedGifBoard(CGRect frame) : UIView(frame) {}

std::shared_ptr<AnimatedGifBoard> AnimatedGifBoard::initWithFrame(CGRect frame)
{
    // Building the views needs shared_from_this(), which works only once a shared_ptr owns the
    // board. That is why this is done here and not in the constructor.
    auto board = std::make_shared<AnimatedGifBoard>(frame);
    board->_makeView();
    return board;
}

void AnimatedGifBoard::_makeView()
{
    const CGSize size = frame().size;
    setBackgroundColor(UIColor::whiteColor());
    auto self = std::static_pointer_cast<AnimatedGifBoard>(shared_from_this());

    uipgcPages_ = std::make_shared<UIPageControl>(CGRectMake(0, size.height - DOTS_HEIGHT, size.width, DOTS_HEIGHT));
    uipgcPages_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    uipgcPages_->setCurrentPageIndicatorTintColor(UIColor::colorWithRGBHex(0x8B8B8B));
    uipgcPages_->setPageIndicatorTintColor(UIColor::colorWithRGBHex(0xBBBBBB));
    uipgcPages_->addTarget_action_forControlEvents(self, &AnimatedGifBoard::_uipgcPagesValueChanged,
                                                   UIControlEventValueChanged);
    uipgcPages_->setCurrentPage(0);
    addSubview(uipgcPages_);

    // The width gives up INSET once, for the left margin, so the right edge meets the board's own
    // edge.
    uiscvAnimatedGif_ = std::make_shared<UIScrollView>(
        CGRectMake(INSET, INSET, size.width - INSET, size.height - DOTS_HEIGHT));
    uiscvAnimatedGif_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    uiscvAnimatedGif_->setPagingEnabled(true);
    uiscvAnimatedGif_->setShowsHorizontalScrollIndicator(false);
    uiscvAnimatedGif_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
    addSubview(uiscvAnimatedGif_);

    // The board owns the scroll view, which owns the recognizer and its handler. A strong capture
    // would close that circle and the board would never be freed.
    std::weak_ptr<AnimatedGifBoard> weak = self;
    auto press = std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto board = weak.lock()) board->scrollViewViewLongPress(recognizer);
    });
    press->setMinimumPressDuration(PRESS_SECONDS);
    uiscvAnimatedGif_->addGestureRecognizer(press);
}

void AnimatedGifBoard::reloadGifImage(long group)
{
    // Each load gets its own number. Tasks still queued for an earlier group carry an older one
    // and are dropped in addThumbnail.
    const std::uint64_t load = ++load_;
    // Iterates over a copy, because removing a view changes the scroll view's own list. Subviews
    // that are not buttons stay.
    for (const auto& view : std::vector<UIView::Ptr>(uiscvAnimatedGif_->subviews())) {
        if (dynamic_cast<UIButton*>(view.get())) view->removeFromSuperview();
    }
    uipgcPages_->setCurrentPage(0);

    const auto thumbnails = AnimatedGifHelper::getAnimatedGifFileName_pathExtension(group, "png");
    const long count = static_cast<long>(thumbnails.size());
    const long perPage = COLUMNS * ROWS;
    // Rounds up, so a partly filled page counts. With 8 cells per page, 9 thumbnails give (9 + 7)
    // / 8 = 2 pages, and an empty group gives 0.
    const long pages = (count + perPage - 1) / perPage;
    const CGSize scrollSize = uiscvAnimatedGif_->frame().size;
    uipgcPages_->setNumberOfPages(pages);
    uiscvAnimatedGif_->setContentSize({scrollSize.width * static_cast<double>(pages), scrollSize.height});
    const CGSize cell{scrollSize.width / COLUMNS, scrollSize.height / ROWS};

    // Decoding runs off the main thread, one task per load; each thumbnail then joins the view
    // in a main-queue task of its own, so they appear as they are decoded.
    std::weak_ptr<AnimatedGifBoard> weak = std::static_pointer_cast<AnimatedGifBoard>(shared_from_this());
    // The task holds copies of all it needs and a weak reference, so it reads no member off the
    // main thread and does not keep a closed board alive.
    oskit::GlobalQueue::async([weak, load, thumbnails, scrollSize, cell] {
        for (size_t k = 0; k < thumbnails.size(); ++k) {
            const long index = static_cast<long>(k);
            // Cells fill row by row, page after page. With 4 columns and 2 rows, index 13 is page
            // 1, slot 5, which means the second column of the second row.
            const long page = index / (COLUMNS * ROWS), slot = index % (COLUMNS * ROWS);
            const CGRect frame = CGRectMake(static_cast<double>(page) * scrollSize.width + (slot % COLUMNS) * cell.width,
                                            static_cast<double>(slot / COLUMNS) * cell.height, cell.width, cell.height);
            auto picture = UIImage::imageWithContentsOfFile(thumbnails[k]);
            oskit::MainQueue::async([weak, load, index, path = thumbnails[k], picture, frame] {
                if (auto board = weak.lock()) board->addThumbnail(load, index, path, picture, frame);
            });
        }
    });

    uiscvAnimatedGif_->setContentOffset_animated({0, 0}, true);
    // Read again when a thumbnail is tapped. On the main thread it is set before any thumbnail
    // task of this load can run, so a button never meets the number of another group.
    currentIndex_ = group;
}

// Runs on the main queue, once per decoded thumbnail. The button keeps its position in the tag,
// used to find the animation, and its file path in the text tag, used for the preview.
void AnimatedGifBoard::addThumbnail(std::uint64_t load, long index, const std::string& path,
                                    std::shared_ptr<UIImage> picture, CGRect frame)
{
    // A newer group was chosen meanwhile: this thumbnail belongs to a group no longer shown.
    if (load != load_) return;
    auto button = std::make_shared<GifThumbnailButton>();
    button->setImage_forState(std::move(picture), UIControlStateNormal);
    button->setTag(GifThumbnailButton::TAG_BASE + index);
    button->setTextTag(path);
    button->addTarget_action_forControlEvents(std::static_pointer_cast<AnimatedGifBoard>(shared_from_this()),
                                              &AnimatedGifBoard::_emojiButtonClicked, UIControlEventTouchUpInside);
    button->setFrame(frame);
    uiscvAnimatedGif_->addSubview(button);
}

// Matches by position: the thumbnail at index 3 sends the fourth animation. Both lists of a group
// therefore have to be in the same order.
void AnimatedGifBoard::_emojiButtonClicked(UIControl& sender)
{
    const auto gifs = AnimatedGifHelper::getAnimatedGifFileName_pathExtension(currentIndex_, "gif");
    const long position = sender.tag() - GifThumbnailButton::TAG_BASE;
    // A group may hold fewer animations than thumbnails: such a thumbnail sends nothing.
    if (position < 0 || position >= static_cast<long>(gifs.size())) return;
    if (auto receiver = delegate()) receiver->didSelectAnimatedGif(gifs[static_cast<size_t>(position)]);
}

void AnimatedGifBoard::scrollViewDidEndDecelerating(UIScrollView& scrollView)
{
    const double width = scrollView.frame().size.width;
    // A view without width has no pages, and the check keeps the division from running on zero.
    // For a width of 320, an offset of 640 selects page 2, counted from 0.
    if (width > 0) uipgcPages_->setCurrentPage(static_cast<long>(std::trunc(scrollView.contentOffset().x / width)));
}

// The opposite direction to scrollViewDidEndDecelerating: the dots already hold the new page and
// the scroll view follows them.
void AnimatedGifBoard::_uipgcPagesValueChanged()
{
    const double width = uiscvAnimatedGif_->frame().size.width;
    uiscvAnimatedGif_->setContentOffset_animated({width * static_cast<double>(uipgcPages_->currentPage()), 0}, true);
}

void AnimatedGifBoard::scrollViewViewLongPress(UIGestureRecognizer& recognizer)
{
    const auto state = recognizer.state();
    // Lifting the finger or losing the gesture hides the preview. In the other states the bubble
    // follows the finger from one thumbnail to the next.
    if (state == UIGestureRecognizerState::ended || state == UIGestureRecognizerState::cancelled) {
        ExpressionDetailPopupView::shared()->setHidden(true);
        return;
    }
    reloadPopView(recognizer.locationInView(uiscvAnimatedGif_.get()));
}

// The point has to be in the scroll view's coordinates, the same as the button frames, so later
// pages need no correction. If frames overlap, the button added last wins; a point outside all of
// them gives null.
std::shared_ptr<GifThumbnailButton> AnimatedGifBoard::thumbnailAt(CGPoint point) const
{
    std::shared_ptr<GifThumbnailButton> found;
    for (const auto& view : uiscvAnimatedGif_->subviews()) {
        auto button = std::dynamic_pointer_cast<GifThumbnailButton>(view);
        if (button && button->frame().contains(point)) found = button;
    }
    return found;
}

void AnimatedGifBoard::reloadPopView(CGPoint fingerInScrollView)
{
    const auto& bubble = ExpressionDetailPopupView::shared();
    const auto thumbnail = thumbnailAt(fingerInScrollView);
    if (!thumbnail) {
        bubble->setHidden(true);
        return;
    }
    // The bubble is one shared view and may still sit in another parent. It has to be in this
    // board before it is placed, because its target rectangle is converted to the board's
    // coordinates.
    if (bubble->superview() != this) addSubview(bubble);
    bringSubviewToFront(bubble.get());
    bubble->setHidden(false);
    bubble->setupFrameInView_fromRect(*thumbnail, uiscvAnimatedGif_->convertRect_toView(thumbnail->frame(), this));
    bubble->setGifImagePath(thumbnail->textTag());
}
