/*
 * Pages through a long list with a small sliding window of views. A reload asks the count provider
 * for the total, fetches the views around currentPageIndex_ and lays them side by side in the
 * scroll view. When scrolling reaches a neighbour's slot, scrollViewDidScroll changes the index
 * and rebuilds the window, which puts the new current page back in its resting slot. The fetch
 * block must be set before a reload for pages to appear.
 */
#include "ZULPro/view/message/media/MP_AutoSlideScrollView.h"

#include "ZULPro/view/message/media/MP_PhotoImageView.h"

using namespace oskit::ui;

std::shared_ptr<MP_AutoSlideScrollView> MP_AutoSlideScrollView::initWithFrame(CGRect frame)
{
    // setUp calls shared_from_this, which needs an owning shared_ptr, so it cannot run in the
    // constructor.
    auto pager = std::make_shared<MP_AutoSlideScrollView>(frame);
    pager->setUp();
    return pager;
}

void MP_AutoSlideScrollView::setUp()
{
    setAutoresizesSubviews(true);
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    scrollView_->setAutoresizingMask(0xFF);
    scrollView_->setContentMode(UIViewContentMode::center);
    scrollView_->setContentSize({3 * scrollView_->bounds().size.width, scrollView_->bounds().size.height});
    scrollView_->setDelegate(std::static_pointer_cast<MP_AutoSlideScrollView>(shared_from_this()));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);
}

void MP_AutoSlideScrollView::setCurrentPageIndex(std::int64_t index)
{
    // Only records and reports the index; the views stay as they are until reloadData or
    // configContentViews runs.
    currentPageIndex_ = index;
    if (currentPageIndexChangeBlock_) currentPageIndexChangeBlock_(index);
}

void MP_AutoSlideScrollView::setTotalPagesCount(PageCountBlock block)
{
    totalPagesCount_ = std::move(block);
    reloadData();
}

void MP_AutoSlideScrollView::reloadData()
{
    totalPageCount_ = totalPagesCount_ ? totalPagesCount_() : 0;
    // Without a provider or with no pages it stops here, before any neighbour index is worked out.
    if (totalPageCount_ <= 0) return;
    scrollView_->setScrollEnabled(totalPageCount_ > 1);
    configContentViews();
}

std::int64_t MP_AutoSlideScrollView::getValidNextPageIndexWithPageIndex(std::int64_t index) const
{
    // Handles one step past either end. With 5 pages, -1 gives 4, 5 gives 0 and 3 stays 3; the
    // callers use the wrapped value to notice that a neighbour does not exist.
    if (index == -1) return totalPageCount_ - 1;
    if (index == totalPageCount_) return 0;
    return index;
}

void MP_AutoSlideScrollView::configContentViews()
{
    // Runs over a copy, because removing a view changes the list of subviews.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(scrollView_->subviews())) view->removeFromSuperview();
    setScrollViewContentDataSource();
    CGFloat width = scrollView_->bounds().size.width;
    scrollView_->setContentSize({width * static_cast<CGFloat>(contentViews_.size()), scrollView_->bounds().size.height});
    auto self = std::static_pointer_cast<MP_AutoSlideScrollView>(shared_from_this());
    for (size_t k = 0; k < contentViews_.size(); ++k) {
        const auto& page = contentViews_[k];
        page->setUserInteractionEnabled(true);
        if (auto photo = std::dynamic_pointer_cast<MP_PhotoImageView>(page)) photo->setDelegate(self);
        // The slot decides the position and the page keeps its own size: at width 375 the third
        // view starts at x = 750.
        page->setFrame({{width * static_cast<CGFloat>(k), 0}, page->frame().size});
        scrollView_->addSubview(page);
    }
    // Page 0 has no previous view and rests in the first slot, so the offset is left alone. Other
    // pages have the previous view in front of them and rest one width in.
    bool firstPageOfSeveral = contentViews_.size() < 3 && currentPageIndex_ != totalPageCount_ - 1;
    if (totalPageCount_ < 2 || firstPageOfSeveral) return;
    scrollView_->setContentOffset({width, 0});
}

void MP_AutoSlideScrollView::setScrollViewContentDataSource()
{
    contentViews_.clear();
    if (!fetchContentViewAtIndex_) return;
    std::int64_t previous = getValidNextPageIndexWithPageIndex(currentPageIndex_ - 1);
    std::int64_t next = getValidNextPageIndexWithPageIndex(currentPageIndex_ + 1);
    std::vector<std::int64_t> indices;
    if (totalPageCount_ == 1) {
        indices = {currentPageIndex_};
    } else {
        // A wrapped neighbour fails these comparisons. With 5 pages, page 0 has previous 4 and
        // yields {0, 1}; page 4 has next 0 and yields {3, 4}; page 2 yields {1, 2, 3}.
        if (previous < currentPageIndex_) indices.push_back(previous);
        indices.push_back(currentPageIndex_);
        if (currentPageIndex_ < next) indices.push_back(next);
    }
    for (std::int64_t index : indices)
        if (isValidArrayIndex(index))
            if (auto view = fetchContentViewAtIndex_(index)) contentViews_.push_back(std::move(view));
}

void MP_AutoSlideScrollView::scrollViewWillBeginDragging(UIScrollView& scrollView)
{
    scrollViewStartContentOffsetX_ = scrollView.contentOffset().x;
}

void MP_AutoSlideScrollView::scrollViewDidScroll(UIScrollView& scrollView)
{
    CGFloat x = scrollView.contentOffset().x;
    CGFloat width = scrollView.bounds().size.width;
    // Away from page 0 the resting offset is one width, so two widths means next and zero means
    // previous. Page 0 rests at zero, so there one width already means next.
    if (currentPageIndex_ != 0) {
        if (x >= 2 * width) {
            setCurrentPageIndex(getValidNextPageIndexWithPageIndex(currentPageIndex_ + 1));
            configContentViews();
        }
        if (x <= 0) {
            setCurrentPageIndex(getValidNextPageIndexWithPageIndex(currentPageIndex_ - 1));
            configContentViews();
        }
    } else if (x >= width) {
        setCurrentPageIndex(getValidNextPageIndexWithPageIndex(1));
        configContentViews();
    }
}

void MP_AutoSlideScrollView::singleTapTheImageView()
{
    if (tapActionBlock_) tapActionBlock_(currentPageIndex_);
}
