#pragma once
// A person as a row, 55 points high: the avatar, the name, a role text and a check button that
// takes the role's place in the choosing modes. User rows and group member rows build on it.
// Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class PersonRowCell : public oskit::board::BoardCell {
    OSKIT_CLASS(PersonRowCell, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;
    static constexpr double AVATAR_WIDTH = 36;

    // The row's views as a template, registered by each kind of row under its own class name.
    static const char* rowTemplate();

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;

    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& role() const { return role_; }
    const std::shared_ptr<oskit::ui::UIButton>& choose() const { return choose_; }

protected:
    using BoardCell::BoardCell;

    // The check button is shown exactly when `show`, in place of the role.
    void showCheck(bool show, bool selected);

    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> role_;
    std::shared_ptr<oskit::ui::UIButton> choose_;
};
