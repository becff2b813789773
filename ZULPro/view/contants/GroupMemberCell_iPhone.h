#pragma once
// One member of a group as a row, 55 points high: avatar, the name (the group nickname when
// there is one), the role ("Admin", or "Group owner" as the list sets it) and a check button
// that takes the role's place in the choosing modes. Its data is a std::shared_ptr<XJUser>.
// Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class GroupMemberCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(GroupMemberCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;
    static constexpr double AVATAR_WIDTH = 36;

    explicit GroupMemberCell_iPhone(oskit::ui::CGRect frame);

    // The row's views as a template: avatar, name, role and check button; user rows share it.
    static const char* rowTemplate();

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;

    // The check button is shown exactly when `show`, in place of the role.
    void setCheckShow_isSelected(bool show, bool selected);
    void setIsManager(bool manager);

    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& role() const { return role_; }
    const std::shared_ptr<oskit::ui::UIButton>& choose() const { return choose_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> role_;
    std::shared_ptr<oskit::ui::UIButton> choose_;
};
