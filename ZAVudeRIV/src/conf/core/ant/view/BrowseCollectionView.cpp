/*
 * Derives a flow layout from the view's initial width and builds the collection view with it.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/BrowseCollectionView.h"

oskit::ui::UICollectionViewFlowLayout BrowseCollectionView::gridLayoutForWidth(double width) {
  oskit::ui::UICollectionViewFlowLayout layout;
  // A width of 600 gives items of 155: three take 465, side insets and gaps 60, and the 75 left
  // cannot hold a fourth.
  const double itemWidth = width / 3 - 45;
  // Thumbnails are a little taller than wide (the single-precision 1.1).
  layout.itemSize = {itemWidth, itemWidth * static_cast<double>(1.1f)};
  layout.sectionInset = {40, 15, 40, 15};
  layout.minimumLineSpacing = 40;
  layout.minimumInteritemSpacing = 15;
  layout.scrollDirection = oskit::ui::UICollectionViewScrollDirection::vertical;
  return layout;
}

BrowseCollectionView::BrowseCollectionView(oskit::ui::CGRect frame)
    : UICollectionView(frame, gridLayoutForWidth(frame.size.width)) {
  setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth | oskit::ui::UIViewAutoresizingFlexibleHeight);
}
