/*
 * Fills a member row from an XJUser, where extData1 is the group nickname and an extData of "1"
 * marks an administrator. Setting the data writes the role anew, so a list that shows check
 * buttons or another role has to do so after it.
 */
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/foundation/Localization.h"

GroupMemberCell_iPhone::GroupMemberCell_iPhone(oskit::ui::CGRect frame) : PersonRowCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), rowTemplate());
}

void GroupMemberCell_iPhone::dataDidChanged()
{
    const auto* member = std::any_cast<std::shared_ptr<XJUser>>(&data());
    if (!member || !*member) return;
    const XJUser& user = **member;
    const auto nick = user.extData1().value_or("");
    name_->setText(nick.empty() ? user.name().value_or("") : nick);
    UserAvatar::showOnButton(icon_, user, AVATAR_WIDTH);
    setIsManager(user.extData() == "1");
}

void GroupMemberCell_iPhone::setCheckShow_isSelected(bool show, bool selected)
{
    showCheck(show, selected);
    // Hiding the check button leaves the role text alone, so "Admin" from the data survives.
    if (show) role_->setText("");
}

void GroupMemberCell_iPhone::setIsManager(bool manager)
{
    role_->setText(manager ? oskit::Localization::localizedString("Admin") : "");
}
