#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfSetTableViewCell.h"

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "oskit/ui/CGContext.h"

void ConfSetTableViewCell::drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const {
  context.setFillColor(oskit::ui::UIColor::clearColor());
  context.fillRect(rect);
  // The line would start past the standard image, which this list leaves empty: 5 points in
  // from either edge.
  context.setStrokeColor(ZAVudeRIVBundlePatternColor("ic_more_lineColor"));
  context.strokeRect({{5, rect.size.height}, {rect.size.width - 10, 1}});
}
