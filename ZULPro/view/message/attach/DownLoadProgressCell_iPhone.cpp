/*
 * Shows the progress of one transfer from a built-in template. The constructor registers the
 * template under the class name, load() picks its views out by name, and setFillWidth() stores a
 * fraction that layoutSubviews() turns into the fill's frame.
 */
#include "ZULPro/view/message/attach/DownLoadProgressCell_iPhone.h"


#include "oskit/board/ViewTemplate.h"
#include "oskit/foundation/Localization.h"

using namespace oskit::ui;

namespace {

// The fill is nested in the track, which clips it to its rounded corners; it starts with width 0
// until a percentage is laid out.
const char* const kProgressCellTemplate = R"({
  "size": [335, 44],
  "views": [
    {"name": "status", "class": "UILabel", "frame": [0, 0, 270, 18], "font": 12, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]},
    {"name": "total", "class": "UIView", "frame": [0, 26, 270, 6], "background": "#E1E3E8", "cornerRadius": 3,
     "clips": true, "autoresizing": ["flexibleWidth"],
     "subviews": [{"name": "current", "class": "UIView", "frame": [0, 0, 0, 6], "background": "#38ADDF"}]},
    {"name": "cancel", "class": "UIButton", "frame": [280, 7, 55, 30], "font": 14, "color": "#38ADDF",
     "title": "Cancel", "signal": "cancel", "autoresizing": ["flexibleLeftMargin"]}
  ]})";

}  // namespace

DownLoadProgressCell_iPhone::DownLoadProgressCell_iPhone(CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), kProgressCellTemplate);
}

void DownLoadProgressCell_iPhone::load()
{
    // These names must match the template's; a cancel button that is not found is tolerated below.
    cancel_ = viewNamed<UIButton>("cancel");
    status_ = viewNamed<UILabel>("status");
    track_ = viewNamed("total");
    current_ = viewNamed("current");
    if (cancel_) cancel_->setTitle_forState(oskit::Localization::localizedString("Cancel"), UIControlStateNormal);
}

void DownLoadProgressCell_iPhone::setFillWidth(const std::string& percentText)
{
    fill_.setWidthText(percentText);
    setNeedsLayout();
}

void DownLoadProgressCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    // Runs after the base layout, so the fill is measured against the track's current width.
    fill_.layout(track_, current_);
}
