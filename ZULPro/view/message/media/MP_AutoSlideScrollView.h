#pragma once
// A horizontal pager over any number of pages that keeps at most three page views alive (the
// previous, the current and the next) and asks its owner for them by index whenever the current
// page changes. It does not wrap around: the first page has no previous page, the last no next.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ZULPro/view/message/media/MP_PhotoImageViewDelegate.h"
#include "oskit/ui/UIScrollView.h"

class MP_AutoSlideScrollView : public oskit::ui::UIView,
                               public oskit::ui::UIScrollViewDelegate,
                               public MP_PhotoImageViewDelegate {
    OSKIT_CLASS(MP_AutoSlideScrollView, oskit::ui::UIView)

public:
    using PageCountBlock = std::function<std::int64_t()>;
    using PageViewBlock = std::function<std::shared_ptr<oskit::ui::UIView>(std::int64_t index)>;
    using IndexBlock = std::function<void(std::int64_t index)>;

    explicit MP_AutoSlideScrollView(oskit::ui::CGRect frame) : UIView(frame) {}
    static std::shared_ptr<MP_AutoSlideScrollView> initWithFrame(oskit::ui::CGRect frame);

    std::int64_t currentPageIndex() const { return currentPageIndex_; }
    void setCurrentPageIndex(std::int64_t index);
    // Stores the provider and reloads at once.
    void setTotalPagesCount(PageCountBlock block);
    void setFetchContentViewAtIndex(PageViewBlock block) { fetchContentViewAtIndex_ = std::move(block); }
    void setTapActionBlock(IndexBlock block) { tapActionBlock_ = std::move(block); }
    void setLongActionBlock(IndexBlock block) { longActionBlock_ = std::move(block); }
    void setCurrentPageIndexChangeBlock(IndexBlock block) { currentPageIndexChangeBlock_ = std::move(block); }

    void reloadData();
    bool isValidArrayIndex(std::int64_t index) const { return index >= 0 && index < totalPageCount_; }
    std::int64_t getValidNextPageIndexWithPageIndex(std::int64_t index) const;

    const std::shared_ptr<oskit::ui::UIScrollView>& scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<oskit::ui::UIView>>& contentViews() const { return contentViews_; }
    std::int64_t totalPageCount() const { return totalPageCount_; }

    void scrollViewWillBeginDragging(oskit::ui::UIScrollView& scrollView) override;
    void scrollViewDidScroll(oskit::ui::UIScrollView& scrollView) override;
    void singleTapTheImageView() override;

private:
    void setUp();
    void configContentViews();
    void setScrollViewContentDataSource();

    double scrollViewStartContentOffsetX_ = 0;
    std::shared_ptr<oskit::ui::UIScrollView> scrollView_;
    std::int64_t currentPageIndex_ = 0;
    PageCountBlock totalPagesCount_;
    PageViewBlock fetchContentViewAtIndex_;
    IndexBlock tapActionBlock_;
    IndexBlock longActionBlock_;
    IndexBlock currentPageIndexChangeBlock_;
    std::int64_t totalPageCount_ = 0;
    std::vector<std::shared_ptr<oskit::ui::UIView>> contentViews_;
};
