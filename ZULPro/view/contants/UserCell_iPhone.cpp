/*
 * Fills the shared person row with a user's name and avatar, and reports whether new data differs
 * from the record already held.
 */
#include "ZULPro/view/contants/UserCell_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"

UserCell_iPhone::UserCell_iPhone(oskit::ui::CGRect frame) : PersonRowCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), rowTemplate());
}

bool UserCell_iPhone::dataWillChange(const std::any& newData)
{
    const auto* next = std::any_cast<std::shared_ptr<XJUser>>(&newData);
    const auto* now = std::any_cast<std::shared_ptr<XJUser>>(&data());
    // Compares pointers, not fields: an XJUser edited in place counts as unchanged, a second
    // object for the same user as changed.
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
