/*
 * Puts the emoji keyboard on a background and keeps its page dots and its scroll position in step.
 * Tapping the dots scrolls the keyboard, and a swipe that comes to rest sets the dots. The emoji
 * delegate is passed straight on to the keyboard, so choices and deletes do not go through this
 * view. Building happens after construction, because the view hands itself out as event target and
 * scroll delegate.
 */
#include "ZULPro/view/message/keyboard/EmojiBoardView.h"

#include <cmath>

#include "oskit/ui/UIImageView.h"

using namespace oskit::ui;

namespace {
constexpr double DOTS_BOTTOM = 25;
constexpr double DOTS_HEIGHT = 15;
constexpr double KEYBOARD_TOP = 5;
constexpr double KEYBOARD_SHORTER = 20;
}  // namespace

EmojiBoardView::EmojiBoardView(CGRect frame) : UIView(frame) {}

std::shared_ptr<EmojiBoardView> EmojiBoardView::initWithFrame_andRows_withDelegate(
    CGRect frame, int rows, std::weak_ptr<EmojiViewDelegate> delegate)
{
    auto view = std::make_shared<EmojiBoardView>(frame);
    view->build(rows, std::move(delegate));
    return view;
}

void EmojiBoardView::build(int rows, std::weak_ptr<EmojiViewDelegate> delegate)
{
    const CGSize size = frame().size;
    auto self = std::static_pointer_cast<EmojiBoardView>(shared_from_this());
    setBackgroundColor(UIColor::clearColor());
    auto background = std::make_shared<UIImageView>(UIImage::imageNamed("expressionBg.png"));
    background->setFrame(CGRectMake(0, 0, size.width, size.height));
    addSubview(background);

    // In a view 200 high the dots span 175 to 190 and the keyboard below spans 5 to 185.
    mUipgcPages_ = std::make_shared<UIPageControl>(CGRectMake(0, size.height - DOTS_BOTTOM, size.width, DOTS_HEIGHT));
    mUipgcPages_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    mUipgcPages_->addTarget_action_forControlEvents(self, &EmojiBoardView::pagesValueChanged,
                                                    UIControlEventValueChanged);
    addSubview(mUipgcPages_);

    const CGSize keyboardSize{size.width, size.height - KEYBOARD_SHORTER};
    mEmojiBoard_ = EmojiBoard::initWithFrame_andRows(CGRectMake(0, KEYBOARD_TOP, keyboardSize.width, keyboardSize.height),
                                                     rows);
    mEmojiBoard_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
    mEmojiBoard_->setMEmojiDelegate(std::move(delegate));
    mEmojiBoard_->setPagingEnabled(true);
    mEmojiBoard_->setShowsHorizontalScrollIndicator(false);
    // The bubble of a top-row emoji may reach above the keyboard's edge and would be cut off
    // otherwise.
    mEmojiBoard_->setClipsToBounds(false);
    addSubview(mEmojiBoard_);

    // One dot for each page the keyboard fills.
    const long pages = EmojiBoard::pageCount(static_cast<long>(mEmojiBoard_->mEmojis().size()), mEmojiBoard_->mRow());
    mUipgcPages_->setNumberOfPages(pages);
    mEmojiBoard_->setContentSize({keyboardSize.width * static_cast<double>(pages), keyboardSize.height});
}

void EmojiBoardView::pagesValueChanged()
{
    // Page 2 of a 320-wide view starts at x = 640.
    mEmojiBoard_->setContentOffset_animated(
        {frame().size.width * static_cast<double>(mUipgcPages_->currentPage()), 0}, true);
}

void EmojiBoardView::scrollViewDidEndDecelerating(UIScrollView& scrollView)
{
    const double width = scrollView.frame().size.width;
    // Paging stops at whole pages, so an offset of 640 at width 320 gives page 2. The width check
    // avoids a division by zero.
    if (width > 0) mUipgcPages_->setCurrentPage(static_cast<long>(std::trunc(scrollView.contentOffset().x / width)));
    // The bubble lies in the scrolled content and belongs to a cell of the page just left.
    mEmojiBoard_->hideBubble();
}
