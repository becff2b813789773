/*
 * Lays out a person row from a template and switches its right edge between the role text and the
 * check button. load must run before showCheck, since it fetches the views that showCheck uses.
 */
#include "ZULPro/view/contants/PersonRowCell.h"

#include "oskit/ui/UIImage.h"

namespace {

// The sizes are for a width of 375; at 414 the name grows by 39 to 266 and the role moves from 285
// to 324. The radius of 18 is half the avatar's side and makes it a circle.
const char* const personRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [12, 9.5, 36, 36], "cornerRadius": 18, "clips": true, "font": 15},
    {"name": "name", "class": "UILabel", "frame": [58, 16, 227, 23], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "role", "class": "UILabel", "frame": [285, 18, 78, 19], "font": 13, "color": "#8E8E93",
     "alignment": "right", "autoresizing": ["flexibleLeftMargin"]},
    {"name": "choose", "class": "UIButton", "frame": [337, 15.5, 24, 24], "image": "btn_choose",
     "autoresizing": ["flexibleLeftMargin"]}
  ]})";

}  // namespace

const char* PersonRowCell::rowTemplate() { return personRowTemplate; }

void PersonRowCell::load()
{
    icon_ = viewNamed<oskit::ui::UIButton>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    role_ = viewNamed<oskit::ui::UILabel>("role");
    choose_ = viewNamed<oskit::ui::UIButton>("choose");
    icon_->setUserInteractionEnabled(false);
    choose_->setImage_forState(oskit::ui::UIImage::imageNamed("btn_choose_hover"), oskit::ui::UIControlStateSelected);
    choose_->setUserInteractionEnabled(false);  // the row takes the tap
    choose_->setHidden(true);
}

void PersonRowCell::showCheck(bool show, bool selected)
{
    choose_->setHidden(!show);
    role_->setHidden(show);
    // While hidden, the button keeps its old selected state, which the next showing overwrites.
    if (show) choose_->setSelected(selected);
}
