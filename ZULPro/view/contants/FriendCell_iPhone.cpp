/*
 * Draws one user from a JSON layout whose views are looked up by name. The constructor registers
 * the layout, load() finds the views and sets their fixed properties, and dataDidChanged() fills
 * them from the user held as the row's data. load() has to come first, because filling uses the
 * view pointers without checking them.
 */
#include "ZULPro/view/contants/FriendCell_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIImage.h"

namespace {

// The names here must match the lookups in load(). The avatar is centred in the 55 high row, (55 -
// 36) / 2 = 9.5, and its radius of 18 makes it a circle.
const char* const friendRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [12, 9.5, 36, 36], "cornerRadius": 18, "clips": true, "font": 15},
    {"name": "name", "class": "UILabel", "frame": [58, 8, 260, 21], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "status", "class": "UILabel", "frame": [58, 30, 260, 17], "font": 12, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]},
    {"name": "choose", "class": "UIButton", "frame": [337, 15.5, 24, 24], "image": "btn_choose", "signal": "choose",
     "autoresizing": ["flexibleLeftMargin"]}
  ]})";

}  // namespace

FriendCell_iPhone::FriendCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), friendRowTemplate);
}

void FriendCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIButton>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    name_->setExpectsTruncation(true);  // a long name is cut at the tail
    status_ = viewNamed<oskit::ui::UILabel>("status");
    choose_ = viewNamed<oskit::ui::UIButton>("choose");
    // The avatar is a button only for its drawing and takes no touches itself.
    icon_->setUserInteractionEnabled(false);
    choose_->setImage_forState(oskit::ui::UIImage::imageNamed("btn_choose_hover"), oskit::ui::UIControlStateSelected);
    choose_->setHidden(true);
}

std::shared_ptr<XJUser> FriendCell_iPhone::user() const
{
    // The pointer form of any_cast gives null for data of another type instead of throwing.
    const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&data());
    return user ? *user : nullptr;
}

void FriendCell_iPhone::dataDidChanged()
{
    const auto shown = user();
    if (!shown) return;
    name_->setText(shown->name().value_or(""));
    UserAvatar::showOnButton(icon_, *shown, AVATAR_WIDTH);
    status_->setText("[" + ZODUtility::getUseStatusDetail(shown->status()) + "]" + shown->note().value_or(""));
    setNeedsLayout();
}

void FriendCell_iPhone::setCheckShow_isSelected(bool show, bool selected)
{
    choose_->setHidden(!show);
    if (show) choose_->setSelected(selected);
}
