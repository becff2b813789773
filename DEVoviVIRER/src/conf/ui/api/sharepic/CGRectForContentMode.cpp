#include "DEVoviVIRER/src/conf/ui/api/sharepic/CGRectForContentMode.h"

#include <cassert>

oskit::ui::CGRect CGRectForContentMode(oskit::ui::UIViewContentMode mode, oskit::ui::CGSize bounds,
                                       oskit::ui::CGSize content) {
  assert(mode == oskit::ui::UIViewContentMode::scaleAspectFit && "0");
  (void)mode;
  // Content without height has no proportions to keep: a flat line across the middle, where the
  // division below would place it at infinity.
  if (content.height == 0) return {{0, bounds.height / 2}, {bounds.width, 0}};
  const double boundsRatio = bounds.height == 0 ? 0 : bounds.width / bounds.height;
  const double contentRatio = content.width / content.height;
  if (boundsRatio < contentRatio) {
    const double height = content.height * bounds.width / content.width;
    return {{0, (bounds.height - height) / 2}, {bounds.width, height}};
  }
  if (boundsRatio > contentRatio) {
    const double width = content.width * bounds.height / content.height;
    return {{(bounds.width - width) / 2, 0}, {width, bounds.height}};
  }
  return {{0, 0}, bounds};
}
