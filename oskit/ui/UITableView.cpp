/*
 * Shows the rows of a data source in sections and keeps cells just for the rows in view.
 * reloadData recycles the old cells, computeGeometry asks data source and delegate for counts and
 * heights and stores the positions, and layoutCells uses these to move cells between visible_ and
 * the reuse pool. Row lookup, scrolling and taps read the same stored positions, so after the data
 * changes reloadData must run before they match it. Selection and editing mode live in the table
 * and are given to cells as they appear.
 */
#include "oskit/ui/UITableView.h"

#include <algorithm>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIButton.h"

namespace oskit::ui {

namespace {
// A static inside the function is built on first use, so the hook can be set during the start-up
// of other files.
std::function<void(UITableView&)>& initializationHook() {
  static std::function<void(UITableView&)> hook;
  return hook;
}

constexpr CGFloat kPlainTitledHeaderHeight = 28;
constexpr CGFloat kGroupedHeaderHeight = 18;
constexpr CGFloat kActionButtonWidth = 74;

// A plain section header or footer showing its title.
class UITableViewHeaderFooterView : public UIView {
 public:
  explicit UITableViewHeaderFooterView(const std::string& title) : label_(std::make_shared<UILabel>()) {
    label_->setText(title);
    label_->setFont(UIFont::systemFontOfSize(14));
    label_->setTextColor(UIColor::colorWithRGBHex(0x6D6D72));
    addSubview(label_);
  }
  // The label follows the view's size, with 15 free on the left and right.
  void layoutSubviews() override { label_->setFrame(bounds().insetBy(15, 0)); }

 private:
  std::shared_ptr<UILabel> label_;
};
}  // namespace

UITableView::UITableView(CGRect frame, UITableViewStyle style) : UIScrollView(frame), style_(style) {
  setBackgroundColor(style == UITableViewStyle::grouped ? UIColor::colorWithRGBHex(0xEFEFF4) : UIColor::whiteColor());
}

void UITableView::setInitializationHook(std::function<void(UITableView&)> hook) {
  initializationHook() = std::move(hook);
}

// The hook runs once the shared pointer owns the table, so it can use shared_from_this(). A table
// built directly through the constructor does not reach the hook.
std::shared_ptr<UITableView> UITableView::create(CGRect frame, UITableViewStyle style) {
  auto table = std::make_shared<UITableView>(frame, style);
  if (initializationHook()) initializationHook()(*table);
  return table;
}

// The delegate is stored twice, here for table calls and in the scroll view base for scroll calls.
// Both are weak, so the caller has to keep it alive.
void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> delegate) {
  delegate_ = delegate;
  UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::move(view);
  if (headerView_) addSubview(headerView_);
  // The header's height shifts each row below it, so stored positions are recomputed. Before the
  // first load there are none, and reloadData will compute them.
  if (loaded_) computeGeometry();
  setNeedsLayout();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
  if (footerView_) footerView_->removeFromSuperview();
  footerView_ = std::move(view);
  if (footerView_) addSubview(footerView_);
  if (loaded_) computeGeometry();
  setNeedsLayout();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
  backgroundView_ = std::move(view);
  setNeedsLayout();
}

void UITableView::registerClass_forCellReuseIdentifier(CellFactory factory, const std::string& identifier) {
  factories_[identifier] = std::move(factory);
}

// Takes the cell pooled last and clears its action buttons and old state before handing it out.
// Null means the caller has to make a cell.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = pool_.find(identifier);
  if (it == pool_.end() || it->second.empty()) return nullptr;
  auto cell = it->second.back();
  it->second.pop_back();
  cell->hideActionButtons();
  cell->prepareForReuse();
  return cell;
}

// Tries the pool, then the factory registered for the identifier, and last makes a default cell,
// so an unregistered identifier still gets one.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier_forIndexPath(
    const std::string& identifier, NSIndexPath) {
  if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
  auto factory = factories_.find(identifier);
  if (factory != factories_.end()) return factory->second(identifier);
  return std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, identifier);
}

// A height of 0 or more wins, first from the delegate, then from the table's own setting; a
// negative one means not given. The style decides last: grouped gives 38 with a title and 36
// without, plain gives 28 or 0.
CGFloat UITableView::headerHeightFor(long section, bool hasTitle) const {
  if (auto d = delegate()) {
    CGFloat h = d->tableView_heightForHeaderInSection(const_cast<UITableView&>(*this), section);
    if (h >= 0) return h;
  }
  if (sectionHeaderHeight_ >= 0) return sectionHeaderHeight_;
  if (style_ == UITableViewStyle::grouped) return hasTitle ? kPlainTitledHeaderHeight + 10 : kGroupedHeaderHeight * 2;
  return hasTitle ? kPlainTitledHeaderHeight : 0;
}

// Same order of choice as for headers, but the grouped defaults are 28 with a title and 18
// without.
CGFloat UITableView::footerHeightFor(long section, bool hasTitle) const {
  if (auto d = delegate()) {
    CGFloat h = d->tableView_heightForFooterInSection(const_cast<UITableView&>(*this), section);
    if (h >= 0) return h;
  }
  if (sectionFooterHeight_ >= 0) return sectionFooterHeight_;
  if (style_ == UITableViewStyle::grouped) return hasTitle ? kPlainTitledHeaderHeight : kGroupedHeaderHeight;
  return hasTitle ? kPlainTitledHeaderHeight : 0;
}

// Walks down the content with a running y and stores where each part starts. With a table header
// of 50, a section header of 28, two rows of 44 and no footer, the section's top is 50, its rows
// start at 78 and 122, and its bottom is 166. Row tops come out in ascending order as long as
// heights are not negative, which the binary searches below depend on.
void UITableView::computeGeometry() {
  sections_.clear();
  auto source = dataSource();
  auto d = delegate();
  CGFloat y = headerView_ ? headerView_->frame().size.height : 0;
  // No data source counts as no sections, and the inner loops may then use source without a check.
  long count = source ? std::max(0L, source->numberOfSectionsInTableView(*this)) : 0;
  for (long s = 0; s < count; ++s) {
    SectionGeometry g;
    g.top = y;
    g.headerHeight = headerHeightFor(s, source->tableView_titleForHeaderInSection(*this, s).has_value());
    y += g.headerHeight;
    long rows = std::max(0L, source->tableView_numberOfRowsInSection(*this, s));
    g.rowTops.reserve(rows);
    g.rowHeights.reserve(rows);
    for (long r = 0; r < rows; ++r) {
      CGFloat h = d ? d->tableView_heightForRowAtIndexPath(*this, {s, r}) : UITableViewAutomaticDimension;
      // A negative height means the delegate leaves it to the table's rowHeight_.
      if (h < 0) h = rowHeight_;
      g.rowTops.push_back(y);
      g.rowHeights.push_back(h);
      y += h;
    }
    g.footerHeight = footerHeightFor(s, source->tableView_titleForFooterInSection(*this, s).has_value());
    y += g.footerHeight;
    g.bottom = y;
    sections_.push_back(std::move(g));
  }
  if (footerView_) y += footerView_->frame().size.height;
  setContentSize({bounds().size.width, y});
}

// The caller has already taken the cell out of visible_, otherwise it could be on screen and in
// the pool at once. A cell without a reuse identifier is not pooled and is freed once nobody else
// holds it.
void UITableView::recycle(NSIndexPath indexPath, const std::shared_ptr<UITableViewCell>& cell) {
  cell->removeFromSuperview();
  if (auto d = delegate()) d->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, indexPath);
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::reloadData() {
  // Data source and delegate calls below may release the table, so this reference keeps it alive
  // to the end.
  auto keep = shared_from_this();
  // Set before any callback, so that a layout or scroll started from one does not begin another
  // first load.
  loaded_ = true;
  // Must come while visible_ still holds the cell whose buttons are to be hidden.
  hideEditActions();
  // Emptied before recycling, so a delegate told that a cell has gone no longer finds it through
  // cellForRowAtIndexPath.
  auto old = std::move(visible_);
  visible_.clear();
  for (auto& [indexPath, cell] : old) recycle(indexPath, cell);
  for (auto& [key, view] : sectionViews_) view->removeFromSuperview();
  sectionViews_.clear();
  computeGeometry();
  // Keep the offset inside the new content.
  CGPoint max = maximumContentOffset();
  CGPoint offset = contentOffset();
  if (offset.y > max.y) setContentOffset({offset.x, max.y});
  layoutCells();
}

// An unknown section has 0 rows, which lets rectForRowAtIndexPath check section and row in one
// test.
long UITableView::numberOfRowsInSection(long section) const {
  return section >= 0 && section < numberOfSections() ? static_cast<long>(sections_[section].rowTops.size()) : 0;
}

// The zero rectangle for an unknown row matters to callers: layoutCells drops cells whose row has
// gone, and scrolling to such a row does nothing.
CGRect UITableView::rectForRowAtIndexPath(NSIndexPath ip) const {
  if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return CGRectZero;
  const auto& g = sections_[ip.section];
  return {{0, g.rowTops[ip.row]}, {bounds().size.width, g.rowHeights[ip.row]}};
}

CGRect UITableView::rectForHeaderInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return CGRectZero;
  return {{0, sections_[section].top}, {bounds().size.width, sections_[section].headerHeight}};
}

CGRect UITableView::rectForFooterInSection(long section) const {
  if (section < 0 || section >= numberOfSections()) return CGRectZero;
  const auto& g = sections_[section];
  // Measured up from the section's bottom, since just the footer's height is stored and not its
  // top.
  return {{0, g.bottom - g.footerHeight}, {bounds().size.width, g.footerHeight}};
}

// Finds cells on display alone; a row scrolled out of view gives null even though it exists.
std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(NSIndexPath indexPath) const {
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

// Compares pointers, so a cell that is in the pool or belongs to another table gives no index
// path.
std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const {
  for (const auto& [indexPath, c] : visible_)
    if (c.get() == cell) return indexPath;
  return std::nullopt;
}

// Looks at y alone and returns nothing for a point in a header, footer or gap outside the
// sections.
std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const {
  for (long s = 0; s < numberOfSections(); ++s) {
    const auto& g = sections_[s];
    // The bottom edge is excluded, so a y shared by two sections belongs to the lower one.
    if (point.y < g.top || point.y >= g.bottom) continue;
    // Finds the first row starting below the point; the one before it is the candidate. With tops
    // 28, 72 and 116 and y 80 it finds 116, so the row is 1.
    auto it = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), point.y);
    if (it == g.rowTops.begin()) return std::nullopt;
    long row = static_cast<long>(it - g.rowTops.begin()) - 1;
    // A point past the end of the last row lies in the section's footer.
    if (point.y < g.rowTops[row] + g.rowHeights[row]) return NSIndexPath{s, row};
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
  std::vector<NSIndexPath> rows;
  for (const auto& [indexPath, cell] : visible_) rows.push_back(indexPath);
  return rows;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
  std::vector<std::shared_ptr<UITableViewCell>> cells;
  for (const auto& [indexPath, cell] : visible_) cells.push_back(cell);
  return cells;
}

void UITableView::layoutSubviews() {
  if (!loaded_) {
    // The first layout loads the data, as on the platform.
    reloadData();
    return;
  }
  layoutCells();
}

// Brings the views in line with the visible area: recycles rows that left, fetches cells for rows
// that came in, then places section headers and footers. It uses stored positions and does not ask
// for counts or heights again.
void UITableView::layoutCells() {
  // Compared directly with row positions, so the origin of bounds carries the scroll offset.
  CGRect visible = bounds();
  CGFloat w = visible.size.width;
  if (backgroundView_) {
    // At index 0 the background lies behind the cells, which are inserted at 1 while it exists.
    if (backgroundView_->superview() != this) insertSubview_atIndex(backgroundView_, 0);
    backgroundView_->setFrame(visible);
  }
  if (headerView_) headerView_->setFrame({{0, 0}, {w, headerView_->frame().size.height}});
  if (footerView_) {
    // The footer follows the last section, or the table header when there are no sections.
    CGFloat top = sections_.empty() ? (headerView_ ? headerView_->frame().size.height : 0) : sections_.back().bottom;
    footerView_->setFrame({{0, top}, {w, footerView_->frame().size.height}});
  }
  auto source = dataSource();
  auto d = delegate();

  // Rows that left the visible area go back to the pool first, so they can serve new rows.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (rectForRowAtIndexPath(it->first).intersects(visible)) {
      ++it;
      continue;
    }
    // Copied out because erase destroys the entry, and erased before recycle so that its delegate
    // call sees the row as gone.
    auto [indexPath, cell] = *it;
    it = visible_.erase(it);
    recycle(indexPath, cell);
  }
  for (long s = 0; s < numberOfSections() && source; ++s) {
    const auto& g = sections_[s];
    // A section wholly outside the visible area is skipped without looking at its rows.
    if (g.bottom <= visible.minY() || g.top >= visible.maxY()) continue;
    auto first = std::upper_bound(g.rowTops.begin(), g.rowTops.end(), visible.minY());
    // Starts with the last row that begins at or above the top edge. With tops 0, 44 and 88 and an
    // edge at 50, that is row 1, which is partly visible.
    long row = first == g.rowTops.begin() ? 0 : static_cast<long>(first - g.rowTops.begin()) - 1;
    for (; row < static_cast<long>(g.rowTops.size()) && g.rowTops[row] < visible.maxY(); ++row) {
      NSIndexPath ip{s, row};
      CGRect rect = rectForRowAtIndexPath(ip);
      // The starting row may already have ended above the edge, for instance when the visible area
      // begins inside the section's footer.
      if (!rect.intersects(visible)) continue;
      auto cell = cellForRowAtIndexPath(ip);
      if (!cell) {
        cell = source->tableView_cellForRowAtIndexPath(*this, ip);
        // A row without a cell stays empty, and the data source is asked again at the next layout.
        if (!cell) continue;
        // Counts distinct cells: one that comes back from the pool is found here and not counted
        // again. The pointers are weak, so counting does not keep cells alive.
        bool known = std::any_of(knownCells_.begin(), knownCells_.end(),
                                 [&](const auto& weak) { return weak.lock() == cell; });
        if (!known) {
          ++createdCells_;
          knownCells_.push_back(cell);
        }
        visible_[ip] = cell;
        // A reused cell may carry the state of its former row, so both flags are set again. This
        // comes before willDisplay, which lets the delegate change the look last.
        cell->setSelected_animated(selected_ == ip, false);
        cell->setEditing_animated(editing_, false);
        if (d) d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, ip);
        // Cells go in at the back, so section headers, footers and action views added on top stay
        // in front of them.
        insertSubview_atIndex(cell, backgroundView_ ? 1 : 0);
      }
      // Done for cells already shown as well, because width, positions or separator settings may
      // have changed since the last pass.
      cell->setFrame(rect);
      cell->setTableSeparatorColor(separatorStyle_ == UITableViewCellSeparatorStyle::singleLine
                                       ? std::optional<UIColor>(separatorColor_)
                                       : std::nullopt);
    }
  }
  std::erase_if(knownCells_, [](const auto& weak) { return weak.expired(); });
  layoutSectionViews();
}

// The delegate's own view comes first, then a label view for the data source's title. Null means
// the section shows nothing there, although its height still takes up space.
std::shared_ptr<UIView> UITableView::makeSectionView(long section, bool header) {
  auto source = dataSource();
  auto d = delegate();
  std::shared_ptr<UIView> view = d ? (header ? d->tableView_viewForHeaderInSection(*this, section)
                                            : d->tableView_viewForFooterInSection(*this, section))
                                   : nullptr;
  if (view) return view;
  auto title = source ? (header ? source->tableView_titleForHeaderInSection(*this, section)
                                : source->tableView_titleForFooterInSection(*this, section))
                      : std::nullopt;
  if (!title) return nullptr;
  auto titled = std::make_shared<UITableViewHeaderFooterView>(*title);
  if (style_ == UITableViewStyle::plain) titled->setBackgroundColor(UIColor::colorWithRGBHex(0xF7F7F7));
  return titled;
}

// Keeps header and footer views just while they are in view, under a key of section and kind. They
// are not pooled: one that scrolls out is dropped and made anew on its return.
void UITableView::layoutSectionViews() {
  CGRect visible = bounds();
  for (long s = 0; s < numberOfSections(); ++s) {
    for (bool header : {true, false}) {
      CGRect rect = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
      auto key = std::make_pair(s, header);
      auto it = sectionViews_.find(key);
      // A height of 0 gives an empty rectangle, so such a header or footer gets no view.
      if (rect.isEmpty() || !rect.intersects(visible)) {
        if (it != sectionViews_.end()) {
          it->second->removeFromSuperview();
          sectionViews_.erase(it);
        }
        continue;
      }
      if (it == sectionViews_.end()) {
        auto view = makeSectionView(s, header);
        if (!view) continue;
        it = sectionViews_.emplace(key, view).first;
        addSubview(view);
      }
      it->second->setFrame(rect);
    }
  }
}

// Changes the selection without telling the delegate; handleTap does that for taps. Passing no
// index path just clears the selection.
void UITableView::selectRowAtIndexPath_animated_scrollPosition(std::optional<NSIndexPath> indexPath, bool animated,
                                                               UITableViewScrollPosition position) {
  if (selected_)
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected_animated(false, animated);
  // Set before scrolling, because scrolling lays out cells and a new cell reads its selected state
  // from here.
  selected_ = indexPath;
  if (!indexPath) return;
  if (position != UITableViewScrollPosition::none)
    scrollToRowAtIndexPath_atScrollPosition_animated(*indexPath, position, animated);
  // A row out of view has no cell yet and is marked selected when layoutCells brings it in.
  if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected_animated(true, animated);
}

void UITableView::deselectRowAtIndexPath_animated(NSIndexPath indexPath, bool animated) {
  // Deselecting a row that is not the selected one leaves the selection alone.
  if (selected_ != indexPath) return;
  selected_.reset();
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected_animated(false, animated);
}

// Works out an offset, clamps it to the content and lays out at once, so the row's cell can be
// fetched right after the call.
void UITableView::scrollToRowAtIndexPath_atScrollPosition_animated(NSIndexPath indexPath,
                                                                   UITableViewScrollPosition position, bool animated) {
  if (!loaded_) reloadData();
  CGRect row = rectForRowAtIndexPath(indexPath);
  if (row.isEmpty()) return;
  CGFloat h = bounds().size.height;
  CGFloat y = contentOffset().y;
  switch (position) {
    case UITableViewScrollPosition::top: y = row.minY(); break;
    case UITableViewScrollPosition::middle: y = row.midY() - h / 2; break;
    case UITableViewScrollPosition::bottom: y = row.maxY() - h; break;
    // Moves as little as needed. With a height of 400 and an offset of 0, a row from 440 to 484
    // scrolls to 84, while a row already in view does not move.
    case UITableViewScrollPosition::none:
      if (row.minY() < y) y = row.minY();
      else if (row.maxY() > y + h) y = row.maxY() - h;
      break;
  }
  // The lowest offset is minus the top inset. The inner max keeps the upper limit from falling
  // below it when the content is shorter than the view, as std::clamp needs ordered limits.
  y = std::clamp(y, -contentInset().top, std::max(-contentInset().top, maximumContentOffset().y));
  setContentOffset({contentOffset().x, y});
  layoutCells();
}

void UITableView::setEditing_animated(bool editing, bool animated) {
  if (editing == editing_) return;
  editing_ = editing;
  // Swipe buttons and editing controls are not shown together; showEditActionsForRowAtIndexPath
  // refuses while editing for the same reason.
  hideEditActions();
  for (const auto& [indexPath, cell] : visible_) cell->setEditing_animated(editing, animated);
}

// Returns true just when the edit was passed to the data source, which then has to change its data
// and reload. The row must have a cell on display.
bool UITableView::tapEditingControlForRowAtIndexPath(NSIndexPath indexPath) {
  auto keep = shared_from_this();
  auto source = dataSource();
  if (!editing_ || !source || !cellForRowAtIndexPath(indexPath)) return false;
  if (!source->tableView_canEditRowAtIndexPath(*this, indexPath)) return false;
  auto d = delegate();
  // Without a delegate an editable row offers deletion.
  auto style = d ? d->tableView_editingStyleForRowAtIndexPath(*this, indexPath) : UITableViewCellEditingStyle::deleteStyle;
  if (style == UITableViewCellEditingStyle::none) return false;
  source->tableView_commitEditingStyle_forRowAtIndexPath(*this, style, indexPath);
  return true;
}

// Puts action buttons on a visible row. The delegate's own actions come first; if it gives none, a
// row the data source lets be edited gets a single Delete action.
bool UITableView::showEditActionsForRowAtIndexPath(NSIndexPath indexPath) {
  if (editing_) return false;  // rows show their editing controls instead of swipe actions
  auto d = delegate();
  auto cell = cellForRowAtIndexPath(indexPath);
  if (!d || !cell) return false;
  auto actions = d->tableView_editActionsForRowAtIndexPath(*this, indexPath);
  if (actions.empty()) {
    auto source = dataSource();
    if (!source || !source->tableView_canEditRowAtIndexPath(*this, indexPath)) return false;
    // The table holds the cell, the cell its buttons and the buttons this handler, so a strong
    // pointer here would close a circle and keep the table alive.
    std::weak_ptr<UITableView> weak = std::static_pointer_cast<UITableView>(shared_from_this());
    actions.push_back(UITableViewRowAction::rowActionWithStyle_title_handler(
        UITableViewRowActionStyle::destructive, "Delete", [weak](UITableViewRowAction&, NSIndexPath ip) {
          auto table = weak.lock();
          if (!table) return;
          if (auto s = table->dataSource())
            s->tableView_commitEditingStyle_forRowAtIndexPath(*table, UITableViewCellEditingStyle::deleteStyle, ip);
        }));
  }
  // Closes another row's buttons first, since actionsRow_ remembers a single row.
  hideEditActions();
  std::vector<std::shared_ptr<UIView>> buttons;
  std::weak_ptr<UITableView> weak = std::static_pointer_cast<UITableView>(shared_from_this());
  for (auto& action : actions) {
    auto button = std::make_shared<UIButton>(CGRectMake(0, 0, kActionButtonWidth, rectForRowAtIndexPath(indexPath).size.height));
    button->setTitle_forState(action->title(), UIControlStateNormal);
    button->setBackgroundColor(action->backgroundColor());
    // The buttons are closed before the action runs, so a handler that deletes the row or reloads
    // finds none open. The action runs even if the table has gone.
    button->addTarget_action_forControlEvents(
        [weak, action, indexPath](UIControl&) {
          if (auto table = weak.lock()) table->hideEditActions();
          action->perform(indexPath);
        },
        UIControlEventTouchUpInside);
    buttons.push_back(button);
  }
  cell->showActionButtons(std::move(buttons));
  actionsRow_ = indexPath;
  return true;
}

void UITableView::hideEditActions() {
  if (!actionsRow_) return;
  if (auto cell = cellForRowAtIndexPath(*actionsRow_)) cell->hideActionButtons();
  // Cleared even when the row has no cell any more, otherwise the next tap would be spent on
  // closing nothing.
  actionsRow_.reset();
}

// Returns whether the tap was used. One that closes row actions does nothing else, and one on a
// row counts as used even if the row cannot be selected.
bool UITableView::handleTap(CGPoint point) {
  auto keep = shared_from_this();
  if (actionsRow_) {
    // A tap anywhere else closes the shown row actions.
    hideEditActions();
    return true;
  }
  auto indexPath = indexPathForRowAtPoint(point);
  bool selectable = allowsSelection_ && (!editing_ || allowsSelectionDuringEditing_);
  if (!indexPath || !selectable) return indexPath.has_value();
  auto d = delegate();
  // A refusal here stops both the selection and the didSelect call.
  if (d && !d->tableView_shouldHighlightRowAtIndexPath(*this, *indexPath)) return true;
  // Here none means no scrolling at all, since the select method scrolls just for the other
  // positions. The row is selected before didSelect, so the delegate can deselect it at once.
  selectRowAtIndexPath_animated_scrollPosition(*indexPath, false, UITableViewScrollPosition::none);
  if (d) d->tableView_didSelectRowAtIndexPath(*this, *indexPath);
  return true;
}

}  // namespace oskit::ui
