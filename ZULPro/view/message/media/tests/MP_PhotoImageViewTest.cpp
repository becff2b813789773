/*
 * Checks the two views the picture browser is built on: the zoomable picture page and the pager
 * that holds a few pages at a time. Page tests put one page into the fixture's window, touch its
 * image view and read frames, zoom and delegate calls. Pager tests supply the page count and the
 * pages through callbacks, call reloadData, and then compare the views held, the scroll offset and
 * the reported index changes.
 */
#include <gtest/gtest.h>

#include "MediaScreenFixture.h"
#include "ZULPro/view/message/media/MP_AutoSlideScrollView.h"
#include "ZULPro/view/message/media/MP_PhotoImageView.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Counts the page's callbacks, so a gesture reported twice, or as the wrong kind, shows up in the
// numbers.
struct TapCounter : MP_PhotoImageViewDelegate {
    int singles = 0;
    int longs = 0;
    void singleTapTheImageView() override { ++singles; }
    void longTapTheImageView() override { ++longs; }
};

class PhotoPage : public MediaScreenFixture {
protected:
    // The page covers the whole 375 × 667 window, so page coordinates and window pixels agree.
    std::shared_ptr<MP_PhotoImageView> showPage(CGSize pictureSize)
    {
        auto page = MP_PhotoImageView::initWithWithFrame_Image({{0, 0}, {375, 667}},
                                                              picture(UIColor::redColor(), pictureSize));
        window->addSubview(page);
        return page;
    }
};

}  // namespace

TEST_F(PhotoPage, PicturesAreShrunkToFitNeverEnlargedAndCentred)
{
    // The scale is the smallest of 1, 375 / width and 667 / height. For 750 × 300 that is 0.5,
    // giving 375 × 150 with (667 - 150) / 2 = 258.5 above it; for 200 × 1334 the height gives 0.5,
    // so 100 × 667 at x = 137.5.
    struct Case {
        CGSize picture;
        CGRect shown;
    } cases[] = {
        {{100, 50}, {{137.5, 308.5}, {100, 50}}},   // smaller than the page: own size
        {{750, 300}, {{0, 258.5}, {375, 150}}},     // wider: the width decides
        {{200, 1334}, {{137.5, 0}, {100, 667}}},    // taller: the height decides
    };
    for (const auto& c : cases) {
        auto page = showPage(c.picture);
        EXPECT_EQ(page->imageView()->frame(), c.shown) << c.picture.width << "x" << c.picture.height;
        EXPECT_EQ(page->contentScrollView()->contentSize(), c.shown.size);
        // Pages are taken out again so that the one drawn after the loop is alone in the window.
        page->removeFromSuperview();
    }
    auto page = showPage({100, 50});
    auto image = drawn(*window, "photo_page_small.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "photo_page_small"));
    EXPECT_EQ(image->colorAtPixel(187, 333).rgbHex(), 0xFF0000u);  // the picture in the middle
    // The picture starts at x = 137.5, so 130 is just outside its left edge.
    EXPECT_NE(image->colorAtPixel(130, 333).rgbHex(), 0xFF0000u);  // nothing stretched beside it
}

TEST_F(PhotoPage, DoubleTapZoomsThreeTimesAroundThePointAndBack)
{
    auto page = showPage({750, 1334});  // shrunk to 375 × 667, filling the page
    auto& zoom = *page->contentScrollView();
    // The tap is off centre on purpose, since a zoom that ignored the point would pass with a tap
    // in the middle.
    ASSERT_TRUE(UITestDriver::doubleTapAtPoint(*page->imageView(), {300, 500}));
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 3.0);
    EXPECT_TRUE(page->isScaled());
    // The zoom rectangle is a third of the page centred on the tap: its corner at (237.5, 388.8).
    EXPECT_NEAR(zoom.contentOffset().x, (300 - 375 / 6.0) * 3, 0.01);
    EXPECT_NEAR(zoom.contentOffset().y, (500 - 667 / 6.0) * 3, 0.01);
    auto image = drawn(*window, "photo_page_zoomed.png");
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*window, "photo_page_zoomed"));
    EXPECT_EQ(image->colorAtPixel(10, 10).rgbHex(), 0xFF0000u);

    // A double tap on a zoomed page goes back to scale 1 rather than zooming further, and the
    // picture must be centred again.
    ASSERT_TRUE(UITestDriver::doubleTapAtPoint(*page->imageView(), {300, 500}));
    EXPECT_DOUBLE_EQ(zoom.zoomScale(), 1.0);
    EXPECT_FALSE(page->isScaled());
    EXPECT_EQ(page->imageView()->center(), (CGPoint{187.5, 333.5}));
}

TEST_F(PhotoPage, SingleTapAndLongPressReachTheDelegate)
{
    auto page = showPage({100, 100});
    auto delegate = std::make_shared<TapCounter>();
    page->setDelegate(delegate);
    ASSERT_TRUE(UITestDriver::tap(*page->imageView()));
    ASSERT_TRUE(UITestDriver::longPress(*page->imageView()));
    // Each gesture counts once: the long press doesn't also arrive as a tap, and the single tap
    // doesn't zoom.
    EXPECT_EQ(delegate->singles, 1);
    EXPECT_EQ(delegate->longs, 1);  // once, at the press's start
    EXPECT_FALSE(page->isScaled());
}

namespace {

// Page indices serve as view tags, which lets a test tell which pages the pager holds without
// looking at pixels.
class Pager : public MediaScreenFixture {
protected:
    // A pager whose pages are plain views tagged with their index.
    std::shared_ptr<MP_AutoSlideScrollView> showPager(std::int64_t pages, std::int64_t current)
    {
        // Start index, page count, page provider and change callback are all in place before
        // reloadData, which builds the pages from them.
        auto pager = MP_AutoSlideScrollView::initWithFrame({{0, 0}, {375, 667}});
        pager->setCurrentPageIndex(current);
        pager->setTotalPagesCount([pages] { return pages; });
        pager->setFetchContentViewAtIndex([this](std::int64_t index) {
            ++fetched;
            auto view = std::make_shared<UIView>(CGRect{{0, 0}, {375, 667}});
            view->setTag(static_cast<long>(index));
            return view;
        });
        pager->setCurrentPageIndexChangeBlock([this](std::int64_t index) { changes.push_back(index); });
        window->addSubview(pager);
        pager->reloadData();
        return pager;
    }

    // Lists the tags of the held views from left to right, for example {1, 2, 3} around page 2.
    static std::vector<long> shownPages(const MP_AutoSlideScrollView& pager)
    {
        std::vector<long> tags;
        for (const auto& view : pager.contentViews()) tags.push_back(view->tag());
        return tags;
    }

    int fetched = 0;
    // The indices reported by the pager, in order. The swipe test shows that the first load adds
    // nothing here.
    std::vector<std::int64_t> changes;
};

}  // namespace

TEST_F(Pager, KeepsThePreviousCurrentAndNextPagesWithoutWrapping)
{
    // The offset follows from the current page's place among the held views: 0 when it has no
    // predecessor, otherwise one width, 375. Page 4 of 5 holds {3, 4} and stands at 375; page 0
    // holds {0, 1} and stands at 0, without page 4 to its left. A lone page can't be scrolled.
    struct Case {
        std::int64_t pages, current;
        std::vector<long> shown;
        double offset;
        bool scrolls;
    } cases[] = {
        {1, 0, {0}, 0, false},
        {2, 0, {0, 1}, 0, true},
        {2, 1, {0, 1}, 375, true},
        {5, 2, {1, 2, 3}, 375, true},
        {5, 4, {3, 4}, 375, true},
        {5, 0, {0, 1}, 0, true},
    };
    for (const auto& c : cases) {
        auto pager = showPager(c.pages, c.current);
        EXPECT_EQ(shownPages(*pager), c.shown) << c.pages << " pages, current " << c.current;
        EXPECT_EQ(pager->scrollView()->contentOffset().x, c.offset) << c.pages << " pages, current " << c.current;
        EXPECT_EQ(pager->scrollView()->isScrollEnabled(), c.scrolls);
        // The content is just as wide as the held views, not as all the pages.
        EXPECT_EQ(pager->scrollView()->contentSize().width, 375.0 * c.shown.size());
        for (size_t k = 0; k < c.shown.size(); ++k)
            EXPECT_EQ(pager->contentViews()[k]->frame().origin.x, 375.0 * k);
        pager->removeFromSuperview();
    }
}

TEST_F(Pager, SwipingMovesThePageAndAsksForTheNewNeighbours)
{
    auto pager = showPager(3, 0);
    ASSERT_TRUE(UITestDriver::swipe(*pager->contentViews()[0], UISwipeGestureRecognizerDirectionLeft));
    EXPECT_EQ(pager->currentPageIndex(), 1);
    EXPECT_EQ(shownPages(*pager), (std::vector<long>{0, 1, 2}));
    // After the move the views are rebuilt around page 1, so the offset is one width again
    // although the page index has grown.
    EXPECT_EQ(pager->scrollView()->contentOffset().x, 375);
    ASSERT_TRUE(UITestDriver::swipe(*pager->contentViews()[1], UISwipeGestureRecognizerDirectionLeft));
    EXPECT_EQ(pager->currentPageIndex(), 2);
    EXPECT_EQ(shownPages(*pager), (std::vector<long>{1, 2}));
    // On page 2 the views are {1, 2}, so position 1 is still the current page, and swiping right
    // on it goes back.
    ASSERT_TRUE(UITestDriver::swipe(*pager->contentViews()[1], UISwipeGestureRecognizerDirectionRight));
    EXPECT_EQ(pager->currentPageIndex(), 1);
    ASSERT_TRUE(UITestDriver::swipe(*pager->contentViews()[1], UISwipeGestureRecognizerDirectionRight));
    EXPECT_EQ(pager->currentPageIndex(), 0);
    EXPECT_EQ(changes, (std::vector<std::int64_t>{1, 2, 1, 0}));
}

TEST_F(Pager, WithoutAPageProviderThePagerStaysEmpty)
{
    auto pager = MP_AutoSlideScrollView::initWithFrame({{0, 0}, {375, 667}});
    // A count is known but no provider is set, so there are no views to place.
    pager->setTotalPagesCount([] { return std::int64_t{4}; });
    EXPECT_EQ(pager->totalPageCount(), 4);
    EXPECT_TRUE(pager->contentViews().empty());
    EXPECT_TRUE(pager->scrollView()->subviews().empty());
    // The index helper does wrap around, -1 to the last page and 4 to the first, even though the
    // held pages don't. With four pages the valid indices are 0 to 3.
    EXPECT_EQ(pager->getValidNextPageIndexWithPageIndex(-1), 3);
    EXPECT_EQ(pager->getValidNextPageIndexWithPageIndex(4), 0);
    EXPECT_FALSE(pager->isValidArrayIndex(4));
}

TEST_F(Pager, ASingleTapOnAPictureCallsTheTapBlockAndALongPressNothing)
{
    auto pager = MP_AutoSlideScrollView::initWithFrame({{0, 0}, {375, 667}});
    // Page 1 rather than 0, because the long-press block records the negated index, and -0
    // couldn't be told from a tap on page 0.
    pager->setCurrentPageIndex(1);
    pager->setTotalPagesCount([] { return std::int64_t{3}; });
    pager->setFetchContentViewAtIndex([](std::int64_t) {
        // Real picture pages are used here, since the gestures under test are made on their image
        // views.
        return MP_PhotoImageView::initWithWithFrame_Image({{0, 0}, {375, 667}}, picture(UIColor::blueColor(), {50, 50}));
    });
    std::vector<std::int64_t> taps;
    pager->setTapActionBlock([&](std::int64_t index) { taps.push_back(index); });
    pager->setLongActionBlock([&](std::int64_t index) { taps.push_back(-index); });
    window->addSubview(pager);
    pager->reloadData();
    auto page = std::static_pointer_cast<MP_PhotoImageView>(pager->contentViews()[1]);
    ASSERT_TRUE(UITestDriver::longPress(*page->imageView()));
    ASSERT_TRUE(UITestDriver::tap(*page->imageView()));
    // The long press came first and left no -1, so the single entry is the tap on page 1.
    EXPECT_EQ(taps, (std::vector<std::int64_t>{1}));
}
