/*
 * Shows one user record in a row built from a JSON template, which the constructor registers under
 * the class name. load() fetches the views by their template names, and dataDidChanged() fills
 * them and remembers the record drawn.
 */
#include "ZULPro/view/contants/friend/FriendInviteUserInfoCell_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"

namespace {

const char* const inviteUserRowTemplate = R"({
  "size": [375, 70],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [12, 10, 50, 50], "cornerRadius": 25, "clips": true, "font": 16},
    {"name": "name", "class": "UILabel", "frame": [74, 14, 286, 21], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "dept", "class": "UILabel", "frame": [74, 38, 286, 18], "font": 13, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]}
  ]})";

}  // namespace

FriendInviteUserInfoCell_iPhone::FriendInviteUserInfoCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), inviteUserRowTemplate);
}

void FriendInviteUserInfoCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIButton>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    dept_ = viewNamed<oskit::ui::UILabel>("dept");
    icon_->setUserInteractionEnabled(false);
    name_->setExpectsTruncation(true);
    dept_->setExpectsTruncation(true);
}

void FriendInviteUserInfoCell_iPhone::dataDidChanged()
{
    const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&data());
    // The checks run left to right, so the pointers are tested before the id is read. Records are
    // compared by pointer: the same object changed in place is not redrawn, while a second object
    // with the same id is.
    if (!user || !*user || *user == shown_ || !(*user)->ID()) return;
    shown_ = *user;
    name_->setText(shown_->name().value_or(""));
    UserAvatar::showOnButton(icon_, *shown_, AVATAR_WIDTH);
    setNeedsLayout();
}
