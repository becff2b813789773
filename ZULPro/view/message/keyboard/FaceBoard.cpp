/*
 * Builds the emoticon pages once, side by side in a paging scroll view, page n starting at n times
 * the width. The page control and the scroll position are kept in step from both sides: pageChange
 * scrolls to the chosen page, and the end of a swipe sets the current dot. Key touches go to a
 * weakly held delegate and are dropped when there is none. The map is read during build() and
 * kept, because its size decides the keys and pages.
 */
#include "ZULPro/view/message/keyboard/FaceBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/PropertyListReader.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
constexpr double KEY_SIDE = 34;
// Used twice, for the cell within its page and for the key within its cell.
constexpr double KEY_INSET = 3;
}  // namespace

FaceBoard::FaceBoard() = default;

std::shared_ptr<FaceBoard> FaceBoard::init()
{
    // build() needs shared_from_this(), so a shared_ptr must own the board first.
    auto board = std::make_shared<FaceBoard>();
    board->build();
    return board;
}

Json::Value FaceBoard::loadFaceMap()
{
    const auto text = oskit::FileManager::readFile(oskit::AppFolders::resources() / MAP_RESOURCE);
    const auto map = text ? oskit::PropertyListReader::read(*text) : std::nullopt;
    // A list whose top level is not a dictionary is also replaced by an empty one, so callers can
    // look up keys without checking the type.
    return map && map->isObject() ? *map : Json::Value(Json::objectValue);
}

long FaceBoard::pageCountForFaces(long count)
{
    const long shown = std::clamp(count, 0L, MAX_FACES);
    // Rounds up: 31 faces take one page, 32 take two, and 200 are first cut to 93 and take three.
    // An empty map still gets one page, which holds the delete key.
    return std::max(1L, (shown + FACES_PER_PAGE - 1) / FACES_PER_PAGE);
}

void FaceBoard::build()
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    setFrame(CGRectMake(0, 0, width, HEIGHT));
    setBackgroundColor(UIColor::whiteColor());
    faceMap_ = loadFaceMap();
    // Only the number of entries counts here: 40 entries make keys 0 to 39, whatever the entries
    // are called.
    const long count = static_cast<long>(faceMap_.size());
    const long pages = pageCountForFaces(count);
    auto self = std::static_pointer_cast<FaceBoard>(shared_from_this());

    faceView_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, width, HEIGHT));
    // The scroll view is added after the page control and lies over it, so it must be clear for
    // the dots to show.
    faceView_->setBackgroundColor(UIColor::clearColor());
    faceView_->setOpaque(false);
    faceView_->setPagingEnabled(true);
    faceView_->setShowsHorizontalScrollIndicator(false);
    faceView_->setShowsVerticalScrollIndicator(false);
    faceView_->setContentSize({width * static_cast<double>(pages), HEIGHT});
    faceView_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
    for (long number = 0; number < std::min(count, MAX_FACES); ++number) addFaceKey(number, width);

    facePageControl_ = std::make_shared<UIPageControl>(CGRectMake(0, 160, width, 20));
    facePageControl_->setCurrentPageIndicatorTintColor(UIColor::colorWithRGBHex(0x8B8B8B));
    facePageControl_->setPageIndicatorTintColor(UIColor::colorWithRGBHex(0xBBBBBB));
    facePageControl_->setNumberOfPages(pages);
    facePageControl_->setCurrentPage(0);
    facePageControl_->addTarget_action_forControlEvents(self, &FaceBoard::pageChange, UIControlEventValueChanged);
    addSubview(facePageControl_);

    for (long page = 0; page < pages; ++page) addDeleteKey(page, width);
    addSubview(faceView_);
}

void FaceBoard::addFaceKey(long number, double pageWidth)
{
    // Number 40 is slot 9 of page 1, so column 1 and row 1; at a page width of 320 its cell starts
    // at x 3 + 40 + 320 = 363 and y 43.
    const long page = number / FACES_PER_PAGE, slot = number % FACES_PER_PAGE;
    const long column = slot % 8, row = slot / 8;
    auto cell = std::make_shared<UIView>(CGRectMake(KEY_INSET + column * pageWidth / 8 + page * pageWidth,
                                                    KEY_INSET + row * ROW_HEIGHT, pageWidth / 8, ROW_HEIGHT));
    auto key = std::make_shared<FaceButton>(CGRectMake(KEY_INSET, KEY_INSET, KEY_SIDE, KEY_SIDE));
    key->setButtonIndex(number);
    key->setImage_forState(UIImage::imageNamed("smiley_" + std::to_string(number)), UIControlStateNormal);
    key->addTarget_action_forControlEvents(std::static_pointer_cast<FaceBoard>(shared_from_this()),
                                           &FaceBoard::faceButton, UIControlEventTouchUpInside);
    cell->addSubview(key);
    faceView_->addSubview(cell);
}

// Slots of emoticons stop at 30, which leaves this place free on every page. At a width of 320 the
// first page's cell starts at x 278 and y 126.
void FaceBoard::addDeleteKey(long page, double pageWidth)
{
    // In the place of slot 31, the last of the fourth row.
    auto cell = std::make_shared<UIView>(
        CGRectMake(page * pageWidth + 7 * pageWidth / 8 - 2, 126, pageWidth / 8 + 10, ROW_HEIGHT));
    auto key = std::make_shared<UIButton>(CGRectMake(KEY_INSET, KEY_INSET, KEY_SIDE, KEY_SIDE));
    // Counts pages from 1; backFace does not read it, as deleting is the same on every page.
    key->setTag(page + 1);
    key->setImage_forState(UIImage::imageNamed("backFace"), UIControlStateNormal);
    key->setImage_forState(UIImage::imageNamed("backFaceSelect"), UIControlStateSelected);
    key->addTarget_action_forControlEvents(std::static_pointer_cast<FaceBoard>(shared_from_this()),
                                           &FaceBoard::backFace, UIControlEventTouchUpInside);
    cell->addSubview(key);
    faceView_->addSubview(cell);
}

void FaceBoard::faceButton(UIControl& sender)
{
    // The cast holds because addFaceKey ties this action to FaceButton keys; a control of another
    // type must not be given it.
    if (auto receiver = delegate()) receiver->didSelectFace(static_cast<long>(static_cast<FaceButton&>(sender).buttonIndex()));
}

void FaceBoard::backFace()
{
    if (auto receiver = delegate()) receiver->deleteFace();
}

void FaceBoard::pageChange()
{
    const double width = faceView_->frame().size.width;
    // At a width of 320, page 2 scrolls to x 640.
    faceView_->setContentOffset_animated({width * static_cast<double>(facePageControl_->currentPage()), 0}, true);
}

void FaceBoard::scrollViewDidEndDecelerating(UIScrollView& scrollView)
{
    const double width = scrollView.frame().size.width;
    // A page at rest lies at a whole multiple of the width, so 640 / 320 gives 2; an offset in
    // between counts as the lower page. The test avoids dividing by zero before the view has a
    // width.
    if (width > 0) facePageControl_->setCurrentPage(static_cast<long>(std::trunc(scrollView.contentOffset().x / width)));
}
