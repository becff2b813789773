#pragma once
// Where content of one size shows within bounds of another; only aspect fit (mode 1) is
// supported: the largest rectangle of the content's shape, centred.
#include "oskit/ui/CGGeometry.h"

constexpr int kContentModeAspectFit = 1;

inline oskit::ui::CGRect CGRectForContentMode(int mode, oskit::ui::CGSize bounds, oskit::ui::CGSize content) {
  if (mode != kContentModeAspectFit) return {{0, 0}, bounds};
  const double boundsRatio = bounds.height == 0 ? 0 : bounds.width / bounds.height;
  const double contentRatio = content.height == 0 ? 0 : content.width / content.height;
  if (boundsRatio < contentRatio) {
    const double height = content.height * bounds.width / content.width;
    return {{0, (bounds.height - height) / 2}, {bounds.width, height}};
  }
  if (boundsRatio > contentRatio && content.height != 0) {
    const double width = content.width * bounds.height / content.height;
    return {{(bounds.width - width) / 2, 0}, {width, bounds.height}};
  }
  return {{0, 0}, bounds};
}
