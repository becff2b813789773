#pragma once
// A scrolling list of sections of rows. Rows come from the data source; only the visible ones
// have cells, and cells that scroll out wait in a pool per reuse identifier.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/NSIndexPath.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UITableViewRowAction.h"

namespace oskit::ui {

enum class UITableViewStyle { plain, grouped };
enum class UITableViewCellSeparatorStyle { none, singleLine };
enum class UITableViewScrollPosition { none, top, middle, bottom };
enum class UITableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };

class UITableView : public UIScrollView {
  OSKIT_CLASS(UITableView, UIScrollView)

 public:
  using CellFactory = std::function<std::shared_ptr<UITableViewCell>(const std::string& identifier)>;

  UITableView(CGRect frame, UITableViewStyle style);
  // Run after every table view is built (the app sets its defaults here).
  static void setInitializationHook(std::function<void(UITableView&)> hook);
  static std::shared_ptr<UITableView> create(CGRect frame, UITableViewStyle style);

  UITableViewStyle style() const { return style_; }
  void setDataSource(std::weak_ptr<UITableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
  std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<UITableViewDelegate> delegate);
  std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }

  CGFloat rowHeight() const { return rowHeight_; }
  void setRowHeight(CGFloat h) { rowHeight_ = h; }
  CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(CGFloat h) { sectionHeaderHeight_ = h; }
  CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(CGFloat h) { sectionFooterHeight_ = h; }
  CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(CGFloat h) { estimatedRowHeight_ = h; }
  CGFloat estimatedSectionHeaderHeight() const { return estimatedHeaderHeight_; }
  void setEstimatedSectionHeaderHeight(CGFloat h) { estimatedHeaderHeight_ = h; }
  CGFloat estimatedSectionFooterHeight() const { return estimatedFooterHeight_; }
  void setEstimatedSectionFooterHeight(CGFloat h) { estimatedFooterHeight_ = h; }
  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle s) { separatorStyle_ = s; }
  UIColor separatorColor() const { return separatorColor_; }
  void setSeparatorColor(UIColor c) { separatorColor_ = c; }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool on) { allowsSelection_ = on; }

  const std::shared_ptr<UIView>& tableHeaderView() const { return headerView_; }
  void setTableHeaderView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& tableFooterView() const { return footerView_; }
  void setTableFooterView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);

  // Cells
  void registerClass_forCellReuseIdentifier(CellFactory factory, const std::string& identifier);
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // Creates the cell with the registered factory when the pool is empty.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier_forIndexPath(const std::string& identifier,
                                                                                  NSIndexPath indexPath);
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(NSIndexPath indexPath) const;
  std::optional<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
  std::optional<NSIndexPath> indexPathForRowAtPoint(CGPoint point) const;
  std::vector<NSIndexPath> indexPathsForVisibleRows() const;
  std::vector<std::shared_ptr<UITableViewCell>> visibleCells() const;
  // How many cells the table made since it was built (for reuse checks and benchmarks).
  size_t createdCellCount() const { return createdCells_; }

  // Data
  void reloadData();
  long numberOfSections() const { return static_cast<long>(sections_.size()); }
  long numberOfRowsInSection(long section) const;
  CGRect rectForRowAtIndexPath(NSIndexPath indexPath) const;
  CGRect rectForHeaderInSection(long section) const;
  CGRect rectForFooterInSection(long section) const;
  // The changes below reload the whole table; the rows show their new data at once.
  void beginUpdates() {}
  void endUpdates() { reloadData(); }
  void insertRowsAtIndexPaths_withRowAnimation(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { reloadData(); }
  void deleteRowsAtIndexPaths_withRowAnimation(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { reloadData(); }
  void reloadRowsAtIndexPaths_withRowAnimation(const std::vector<NSIndexPath>&, UITableViewRowAnimation) { reloadData(); }
  void reloadSections_withRowAnimation(const std::vector<long>&, UITableViewRowAnimation) { reloadData(); }

  // Selection and scrolling
  std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath_animated_scrollPosition(std::optional<NSIndexPath> indexPath, bool animated,
                                                    UITableViewScrollPosition position);
  void deselectRowAtIndexPath_animated(NSIndexPath indexPath, bool animated);
  void scrollToRowAtIndexPath_atScrollPosition_animated(NSIndexPath indexPath, UITableViewScrollPosition position,
                                                        bool animated);

  // Editing mode: every row shows its editing control and taps select no row (unless allowed);
  // entering it closes shown row actions.
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing_animated(editing, false); }
  void setEditing_animated(bool editing, bool animated);
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }
  // The editing control of a row was used: the data source commits the row's editing style.
  // False outside editing mode and for rows that cannot be edited or have no style.
  bool tapEditingControlForRowAtIndexPath(NSIndexPath indexPath);

  // Row actions of a swipe to the left; false when the row has none.
  bool showEditActionsForRowAtIndexPath(NSIndexPath indexPath);
  void hideEditActions();

  bool handleTap(CGPoint point) override;
  void layoutSubviews() override;

 protected:
  void didScroll() override { setNeedsLayout(); }

 private:
  struct SectionGeometry {
    CGFloat top = 0;
    CGFloat headerHeight = 0;
    std::vector<CGFloat> rowTops;
    std::vector<CGFloat> rowHeights;
    CGFloat footerHeight = 0;
    CGFloat bottom = 0;
  };
  void computeGeometry();
  CGFloat headerHeightFor(long section, bool hasTitle) const;
  CGFloat footerHeightFor(long section, bool hasTitle) const;
  void recycle(NSIndexPath indexPath, const std::shared_ptr<UITableViewCell>& cell);
  void layoutCells();
  void layoutSectionViews();
  std::shared_ptr<UIView> makeSectionView(long section, bool header);

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> delegate_;
  CGFloat rowHeight_ = 44;
  CGFloat sectionHeaderHeight_ = UITableViewAutomaticDimension;
  CGFloat sectionFooterHeight_ = UITableViewAutomaticDimension;
  CGFloat estimatedRowHeight_ = UITableViewAutomaticDimension;
  CGFloat estimatedHeaderHeight_ = UITableViewAutomaticDimension;
  CGFloat estimatedFooterHeight_ = UITableViewAutomaticDimension;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::singleLine;
  UIColor separatorColor_ = UIColor::colorWithRGBHex(0xC8C7CC);
  bool allowsSelection_ = true;
  bool editing_ = false;
  bool allowsSelectionDuringEditing_ = false;
  std::shared_ptr<UIView> headerView_, footerView_, backgroundView_;

  bool loaded_ = false;
  std::vector<SectionGeometry> sections_;
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> pool_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::pair<long, bool>, std::shared_ptr<UIView>> sectionViews_;
  std::optional<NSIndexPath> selected_;
  std::optional<NSIndexPath> actionsRow_;
  size_t createdCells_ = 0;
  std::vector<std::weak_ptr<UITableViewCell>> knownCells_;
};

}  // namespace oskit::ui
