#pragma once
// A user as a row of search results: the avatar, the name, a role text and a check button that
// takes the role's place in the choosing modes. Its data is a std::shared_ptr<XJUser>; the row
// redraws only for a different record. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class UserCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(UserCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;
    static constexpr double AVATAR_WIDTH = 36;

    explicit UserCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;

    void setCheckShow_isSelected(bool show, bool selected);

    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& role() const { return role_; }
    const std::shared_ptr<oskit::ui::UIButton>& choose() const { return choose_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> role_;
    std::shared_ptr<oskit::ui::UIButton> choose_;
};
