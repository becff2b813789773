/*
 * Fills a contacts entry row from a template: the constructor registers the JSON under the class
 * name, load() keeps the three views it names, and dataDidChanged() copies a ContantModel into
 * them and asks for layout. layoutSubviews() then replaces the template's text widths with ones
 * taken from the screen and the measured title.
 */
#include "ZULPro/view/contants/ContantCell_iPhone.h"

#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContantModel.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"

namespace {

const char* const entryRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIImageView", "frame": [12, 9.5, 36, 36]},
    {"name": "name", "class": "UILabel", "frame": [58, 16, 150, 23], "font": 16, "color": "#1A1A1A"},
    {"name": "detailText", "class": "UILabel", "frame": [210, 16, 135, 23], "font": 14, "color": "#8E8E93",
     "alignment": "right"}
  ]})";

}  // namespace

ContantCell_iPhone::ContantCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), entryRowTemplate);
}

void ContantCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIImageView>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    detailText_ = viewNamed<oskit::ui::UILabel>("detailText");
}

void ContantCell_iPhone::dataDidChanged()
{
    const auto* entry = std::any_cast<ContantModel>(&data());
    if (!entry) return;
    // An empty imageName clears the picture, so a reused row does not keep the one of its last
    // entry.
    icon_->setImage(entry->imageName.empty() ? nullptr : oskit::ui::UIImage::imageNamed(entry->imageName));
    name_->setText(entry->name);
    detailText_->setText(entry->detailText);
    setNeedsLayout();
}

void ContantCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    if (!name_) return;
    const double screenWidth = oskit::ui::UIScreen::mainScreen().bounds().size.width;
    auto name = name_->frame();
    name.size.width = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(name_->text(), name_->font(),
                                                                               {screenWidth / 2, name.size.height})
                          .width;
    name_->setFrame(name);
    // The detail text starts where the title ends and stops 30 short of the right edge: on a width
    // of 375 with a title 60 wide at x 58, it is 227 wide and runs from 118 to 345.
    const double detailWidth = screenWidth - name.size.width - name.origin.x - 30;
    detailText_->setFrame({screenWidth - detailWidth - 30, name.origin.y, detailWidth, name.size.height});
}
