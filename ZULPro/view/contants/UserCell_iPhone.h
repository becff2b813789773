#pragma once
// A user as a row of search results: the avatar, the name, a role text and a check button that
// takes the role's place in the choosing modes. Its data is a std::shared_ptr<XJUser>; the row
// redraws only for a different record. Main thread only.

#include "ZULPro/view/contants/PersonRowCell.h"

class XJUser;

class UserCell_iPhone : public PersonRowCell {
    OSKIT_CLASS(UserCell_iPhone, PersonRowCell)

public:
    explicit UserCell_iPhone(oskit::ui::CGRect frame);

    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;

    void setCheckShow_isSelected(bool show, bool selected) { showCheck(show, selected); }
};
