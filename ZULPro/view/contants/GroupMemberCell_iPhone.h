#pragma once
// One member of a group as a row, 55 points high: avatar, the name (the group nickname when
// there is one), the role ("Admin", or "Group owner" as the list sets it) and a check button
// that takes the role's place in the choosing modes. Its data is a std::shared_ptr<XJUser>.
// Main thread only.

#include "ZULPro/view/contants/PersonRowCell.h"

class XJUser;

class GroupMemberCell_iPhone : public PersonRowCell {
    OSKIT_CLASS(GroupMemberCell_iPhone, PersonRowCell)

public:
    explicit GroupMemberCell_iPhone(oskit::ui::CGRect frame);

    void dataDidChanged() override;

    // The check button is shown exactly when `show`, in place of the role, which it empties.
    void setCheckShow_isSelected(bool show, bool selected);
    void setIsManager(bool manager);
};
