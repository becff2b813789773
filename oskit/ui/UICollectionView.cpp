/*
 * Shows a data source's items in wrapping lines and keeps cells only for those in sight.
 * reloadData returns the shown cells to the pool, has computeFrames work out every item's frame,
 * and lets layoutCells fill the visible part. Later layout passes run layoutCells alone against
 * the stored frames, so a change in the data or the layout's measures needs another reloadData.
 * Cells move between visible_ and pool_, where they wait under their reuse identifier.
 */
#include "oskit/ui/UICollectionView.h"

namespace oskit::ui {

UICollectionView::UICollectionView(CGRect frame, UICollectionViewFlowLayout layout)
    : UIScrollView(frame), layout_(layout) {}

void UICollectionView::setCollectionViewLayout(UICollectionViewFlowLayout layout) {
  layout_ = layout;
  // Before the first load there is nothing to redo, as layoutSubviews will load with the new
  // layout.
  if (loaded_) reloadData();
}

void UICollectionView::setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate) {
  delegate_ = delegate;
  // The base class gets the same object under its scrolling type, so that it can reach the
  // delegate as well. Both references are weak, so the caller has to keep the delegate alive.
  UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
}

void UICollectionView::registerClass_forCellWithReuseIdentifier(CellFactory factory, const std::string& identifier) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier_forIndexPath(
    const std::string& identifier, NSIndexPath) {
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  // An identifier nobody registered yields a plain cell rather than an error.
  auto cell = factory != factories_.end() ? factory->second() : std::make_shared<UICollectionViewCell>();
  // The cell has to carry its identifier, because that decides which pool it returns to.
  cell->setReuseIdentifier(identifier);
  return cell;
}

void UICollectionView::computeFrames() {
  frames_.clear();
  auto source = dataSource();
  auto d = delegate();
  if (!source) {
    setContentSize({});
    return;
  }
  bool vertical = layout_.scrollDirection == UICollectionViewScrollDirection::vertical;
  const UIEdgeInsets& in = layout_.sectionInset;
  CGFloat extent = vertical ? bounds().size.width : bounds().size.height;  // across the scrolling
  CGFloat along = 0;                                                        // position in scrolling direction
  long sections = std::max(0L, source->numberOfSectionsInCollectionView(*this));
  for (long s = 0; s < sections; ++s) {
    std::vector<CGRect> items;
    // Each section starts on a new line, and its leading and trailing insets take up space even
    // when it has no items.
    along += vertical ? in.top : in.left;
    CGFloat lineStart = vertical ? in.left : in.top;
    CGFloat lineEnd = extent - (vertical ? in.right : in.bottom);
    CGFloat cursor = lineStart, lineDepth = 0;
    long count = std::max(0L, source->collectionView_numberOfItemsInSection(*this, s));
    for (long i = 0; i < count; ++i) {
      CGSize size = layout_.itemSize;
      if (d) {
        CGSize asked = d->collectionView_layout_sizeForItemAtIndexPath(*this, layout_, {s, i});
        // A negative width from the delegate means the layout's own item size applies.
        if (asked.width >= 0) size = asked;
      }
      CGFloat across = vertical ? size.width : size.height, depth = vertical ? size.height : size.width;
      // The first item of a line never wraps, so one wider than the view still gets a line. With
      // an extent of 320, side insets of 10, items 100 wide and no spacing, items start at 10, 110
      // and 210; the third ends exactly at 310 and fits, the fourth wraps. The small tolerance
      // keeps rounding errors from wrapping an exact fit.
      if (cursor > lineStart && cursor + across > lineEnd + 1e-9) {
        along += lineDepth + layout_.minimumLineSpacing;
        cursor = lineStart;
        lineDepth = 0;
      }
      items.push_back(vertical ? CGRect{{cursor, along}, size} : CGRect{{along, cursor}, size});
      cursor += across + layout_.minimumInteritemSpacing;
      lineDepth = std::max(lineDepth, depth);
    }
    along += lineDepth + (vertical ? in.bottom : in.right);
    frames_.push_back(std::move(items));
  }
  // Across the scrolling direction the content is as large as the view, so it scrolls one way
  // only.
  setContentSize(vertical ? CGSize{bounds().size.width, along} : CGSize{along, bounds().size.height});
}

void UICollectionView::reloadData() {
  // Holds the view alive while the data source is called, which might drop the last reference to
  // it. This requires the view to be owned by a shared_ptr.
  auto keep = shared_from_this();
  // Set before the data source is called, so a layout pass started during the load does not begin
  // another load.
  loaded_ = true;
  // Cells go back to the pool before layoutCells asks for new ones, so the same cells can be used
  // again.
  for (auto& [indexPath, cell] : visible_) {
    cell->removeFromSuperview();
    pool_[cell->reuseIdentifier()].push_back(cell);
  }
  visible_.clear();
  computeFrames();
  layoutCells();
}

long UICollectionView::numberOfItemsInSection(long section) const {
  return section >= 0 && section < numberOfSections() ? static_cast<long>(frames_[section].size()) : 0;
}

CGRect UICollectionView::frameForItemAtIndexPath(NSIndexPath ip) const {
  // A path outside the computed frames gives the zero rectangle, which scrollToItemAtIndexPath
  // takes as a sign not to scroll.
  if (ip.row < 0 || ip.row >= numberOfItemsInSection(ip.section)) return CGRectZero;
  return frames_[ip.section][ip.row];
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(NSIndexPath ip) const {
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) const {
  for (long s = 0; s < numberOfSections(); ++s)
    for (long i = 0; i < numberOfItemsInSection(s); ++i)
      if (frames_[s][i].contains(point)) return NSIndexPath{s, i};
  return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() const {
  std::vector<std::shared_ptr<UICollectionViewCell>> cells;
  for (const auto& [ip, cell] : visible_) cells.push_back(cell);
  return cells;
}

void UICollectionView::scrollToItemAtIndexPath(NSIndexPath indexPath) {
  CGRect item = frameForItemAtIndexPath(indexPath);
  if (!item.isEmpty()) scrollRectToVisible_animated(item, false);
  // Fills the new position at once, so cellForItemAtIndexPath can find the cell without waiting
  // for a layout pass.
  layoutCells();
}

void UICollectionView::layoutSubviews() {
  if (!loaded_) return reloadData();
  layoutCells();
}

void UICollectionView::layoutCells() {
  CGRect visible = bounds();
  // Cells that left the visible part are pooled first, so that the loop below can reuse them for
  // items coming into sight.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (frameForItemAtIndexPath(it->first).intersects(visible)) {
      ++it;
      continue;
    }
    it->second->removeFromSuperview();
    pool_[it->second->reuseIdentifier()].push_back(it->second);
    it = visible_.erase(it);
  }
  auto source = dataSource();
  if (!source) return;
  for (long s = 0; s < numberOfSections(); ++s) {
    for (long i = 0; i < numberOfItemsInSection(s); ++i) {
      const CGRect& frame = frames_[s][i];
      // An item that already has a cell keeps it; the data source is asked only for items newly in
      // sight.
      if (!frame.intersects(visible) || visible_.count({s, i})) continue;
      auto cell = source->collectionView_cellForItemAtIndexPath(*this, {s, i});
      // An item left without a cell is not recorded, so the next pass asks for it again.
      if (!cell) continue;
      cell->setFrame(frame);
      visible_[{s, i}] = cell;
      addSubview(cell);
    }
  }
}

bool UICollectionView::handleTap(CGPoint point) {
  auto indexPath = indexPathForItemAtPoint(point);
  if (!indexPath) return false;
  // The delegate may let go of the view while handling the selection. A tap on an item counts as
  // handled even without a delegate.
  auto keep = shared_from_this();
  if (auto d = delegate()) d->collectionView_didSelectItemAtIndexPath(*this, *indexPath);
  return true;
}

}  // namespace oskit::ui
