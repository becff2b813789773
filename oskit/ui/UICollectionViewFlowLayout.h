#pragma once
// Items in lines, wrapping at the edge: rows that scroll down, or columns that scroll across.
#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {

enum class UICollectionViewScrollDirection { vertical, horizontal };

struct UICollectionViewFlowLayout {
  CGSize itemSize{50, 50};
  CGFloat minimumLineSpacing = 10;
  CGFloat minimumInteritemSpacing = 10;
  UIEdgeInsets sectionInset;
  UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::vertical;
};

}  // namespace oskit::ui
