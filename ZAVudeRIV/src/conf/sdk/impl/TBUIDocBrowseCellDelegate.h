#pragma once

#include "ZAVudeRIV/src/conf/core/ant/view/BrowseCollectionViewCell.h"

// Restyles each thumbnail cell of the document browser after it was configured.
class TBUIDocBrowseCellDelegate {
 public:
  virtual ~TBUIDocBrowseCellDelegate() = default;
  virtual void TBUIDocBrowseCellDelegate_setCellStyle(BrowseCollectionViewCell& cell) {}
};
