/*
 * Pairs a scroll view with a data source, which supplies counts and cells, and a delegate, which
 * may size items and hear of selections. Both are held weakly, so their owner must keep them alive
 * while the view needs them. Item rectangles are kept in frames_ for every section, apart from the
 * cells, and the section count is read from there. A scroll only marks the view for layout,
 * leaving the cells to a later layout pass.
 */
#pragma once
// A scrolling grid of items laid out by a flow layout; only visible items have cells, and cells
// that scroll out wait in a pool per reuse identifier.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/NSIndexPath.h"
#include "oskit/ui/UICollectionViewCell.h"
#include "oskit/ui/UICollectionViewFlowLayout.h"
#include "oskit/ui/UIScrollView.h"

namespace oskit::ui {

class UICollectionView;

class UICollectionViewDataSource {
 public:
  virtual ~UICollectionViewDataSource() = default;
  // A source with a single section need not override this; the two pure methods below are enough.
  virtual long numberOfSectionsInCollectionView(UICollectionView& view) { return 1; }
  virtual long collectionView_numberOfItemsInSection(UICollectionView& view, long section) = 0;
  virtual std::shared_ptr<UICollectionViewCell> collectionView_cellForItemAtIndexPath(UICollectionView& view,
                                                                                      NSIndexPath indexPath) = 0;
};

class UICollectionViewDelegate : public UIScrollViewDelegate {
 public:
  // A size with a negative width means "the layout's item size".
  virtual CGSize collectionView_layout_sizeForItemAtIndexPath(UICollectionView& view,
                                                             const UICollectionViewFlowLayout& layout,
                                                             NSIndexPath indexPath) {
    // The negative width is the marker described above, so a delegate that doesn't override this
    // leaves every item at the layout's size.
    return {-1, -1};
  }
  virtual void collectionView_didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath indexPath) {}
};

class UICollectionView : public UIScrollView {
  OSKIT_CLASS(UICollectionView, UIScrollView)

 public:
  using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;

  UICollectionView(CGRect frame, UICollectionViewFlowLayout layout);

  const UICollectionViewFlowLayout& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(UICollectionViewFlowLayout layout);
  // Holding the source here does not keep it alive: once its last owner lets go, dataSource()
  // returns null.
  void setDataSource(std::weak_ptr<UICollectionViewDataSource> source) { dataSource_ = std::move(source); }
  std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<UICollectionViewDelegate> delegate);
  std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }

  void registerClass_forCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
  std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier_forIndexPath(
      const std::string& identifier, NSIndexPath indexPath);

  void reloadData();
  // Counts the computed frames instead of asking the data source, so it is 0 until frames have
  // been filled in.
  long numberOfSections() const { return static_cast<long>(frames_.size()); }
  long numberOfItemsInSection(long section) const;
  CGRect frameForItemAtIndexPath(NSIndexPath indexPath) const;
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(NSIndexPath indexPath) const;
  std::optional<NSIndexPath> indexPathForItemAtPoint(CGPoint point) const;
  std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells() const;
  void scrollToItemAtIndexPath(NSIndexPath indexPath);

  bool handleTap(CGPoint point) override;
  void layoutSubviews() override;

 protected:
  // Runs as the offset moves, so it stays cheap and touches no cells itself.
  void didScroll() override { setNeedsLayout(); }

 private:
  void computeFrames();
  void layoutCells();

  UICollectionViewFlowLayout layout_;
  std::weak_ptr<UICollectionViewDataSource> dataSource_;
  std::weak_ptr<UICollectionViewDelegate> delegate_;
  // The outer index is the section; each inner vector holds that section's item rectangles.
  std::vector<std::vector<CGRect>> frames_;
  // Keyed by index path, so an item has at most one cell here, and iteration follows the order of
  // the paths.
  std::map<NSIndexPath, std::shared_ptr<UICollectionViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> pool_;
  // One factory per identifier, as the map holds a single value for a key.
  std::map<std::string, CellFactory> factories_;
  bool loaded_ = false;
};

}  // namespace oskit::ui
