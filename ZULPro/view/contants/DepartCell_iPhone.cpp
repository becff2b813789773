/*
 * Shows one node of the department tree as a row: load() keeps the views named in the registered
 * template, dataDidChanged() writes the unit's name and user count into them, and layoutSubviews()
 * divides the width between the two. The row holds a bare pointer, so the node has to outlive its
 * use here.
 */
#include "ZULPro/view/contants/DepartCell_iPhone.h"

#include "IMSDK/model/XJOrganize.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIScreen.h"

namespace {

const char* const departRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIImageView", "frame": [12, 9.5, 36, 36], "image": "icon_department"},
    {"name": "name", "class": "UILabel", "frame": [58, 16, 240, 23], "font": 16, "color": "#1A1A1A"},
    {"name": "detailText", "class": "UILabel", "frame": [300, 16, 45, 23], "font": 14, "color": "#8E8E93",
     "alignment": "right"}
  ]})";

}  // namespace

DepartCell_iPhone::DepartCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), departRowTemplate);
}

void DepartCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIImageView>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    detailText_ = viewNamed<oskit::ui::UILabel>("detailText");
}

bool DepartCell_iPhone::dataWillChange(const std::any& newData)
{
    const auto* next = std::any_cast<DepartModel*>(&newData);
    const auto* now = std::any_cast<DepartModel*>(&data());
    // Compares addresses, not contents: the same node with a new count is reported as no change.
    // Data of another type, or none yet, counts as a change.
    return !next || !now || *next != *now;
}

void DepartCell_iPhone::dataDidChanged()
{
    const auto* node = std::any_cast<DepartModel*>(&data());
    if (!node || !*node) return;
    name_->setText((*node)->organize() ? (*node)->organize()->name().value_or("") : "");
    detailText_->setText(std::to_string((*node)->childUserCount()));
    setNeedsLayout();
}

void DepartCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    if (!name_ || name_->text().empty()) return;
    const double screenWidth = oskit::ui::UIScreen::mainScreen().bounds().size.width;
    const double countWidth =
        ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(detailText_->text(), detailText_->font(),
                                                                 {screenWidth / 2, detailText_->frame().size.height})
            .width;
    auto count = detailText_->frame();
    count.origin.x = screenWidth - countWidth - 30;
    count.size.width = countWidth;
    detailText_->setFrame(count);
    auto name = name_->frame();
    // The count keeps its measured width and the name takes the rest. On a width of 375 with a
    // count 30 wide, the count starts at 315 and the name, from x 58, is 257 wide and ends there
    // too.
    name.size.width = screenWidth - name.origin.x - countWidth - 30;
    name_->setFrame(name);
}
