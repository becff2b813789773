/*
 * Draws its row from a built-in template registered under the class name. load finds the labels
 * and the icon by their names in that template, so the names must match, and dataDidChanged needs
 * load to have run before it fills them.
 */
#include "ZULPro/view/contants/friend/FriendGroupCell_iPhone.h"

#include "IMSDK/model/XJGroup.h"
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIImage.h"

namespace {

// The count stays clear of the table's disclosure indicator.
const char* const friendGroupRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIImageView", "frame": [12, 9.5, 36, 36], "image": "icon_friend"},
    {"name": "name", "class": "UILabel", "frame": [58, 17, 215, 21], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "detailText", "class": "UILabel", "frame": [280, 17, 50, 21], "font": 14, "color": "#8E8E93",
     "alignment": "right", "autoresizing": ["flexibleLeftMargin"]}
  ]})";

}  // namespace

FriendGroupCell_iPhone::FriendGroupCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), friendGroupRowTemplate);
}

void FriendGroupCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIImageView>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    detailText_ = viewNamed<oskit::ui::UILabel>("detailText");
    name_->setExpectsTruncation(true);
}

void FriendGroupCell_iPhone::dataDidChanged()
{
    // The pointer form of any_cast gives null for data of another type instead of throwing, and
    // the row then keeps its content.
    const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&data());
    // Compares records by address, not by content. Since shown_ keeps its record alive, a new
    // record can't turn up at the same address.
    if (!group || !*group || *group == shown_) return;
    shown_ = *group;
    name_->setText(FriendGroupTitle::of(*shown_));
    detailText_->setText(std::to_string(shown_->memberCount()));
    setNeedsLayout();
}
