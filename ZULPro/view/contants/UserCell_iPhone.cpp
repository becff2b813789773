#include "ZULPro/view/contants/UserCell_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIImage.h"

UserCell_iPhone::UserCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), GroupMemberCell_iPhone::rowTemplate());
}

void UserCell_iPhone::load()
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

bool UserCell_iPhone::dataWillChange(const std::any& newData)
{
    const auto* next = std::any_cast<std::shared_ptr<XJUser>>(&newData);
    const auto* now = std::any_cast<std::shared_ptr<XJUser>>(&data());
    return !next || !now || *next != *now;
}

void UserCell_iPhone::dataDidChanged()
{
    const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&data());
    if (!user || !*user) return;
    name_->setText((*user)->name().value_or(""));
    UserAvatar::showOnButton(icon_, **user, AVATAR_WIDTH);
    setNeedsLayout();
}

void UserCell_iPhone::setCheckShow_isSelected(bool show, bool selected)
{
    choose_->setHidden(!show);
    role_->setHidden(show);
    if (show) choose_->setSelected(selected);
}
