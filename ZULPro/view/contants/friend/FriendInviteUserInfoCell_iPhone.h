#pragma once
// The person at the top of the invitation screen: avatar, name and department. Its data is a
// std::shared_ptr<XJUser>; it redraws only for another record, and a record without id leaves
// it as it is. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class FriendInviteUserInfoCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(FriendInviteUserInfoCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 70;
    static constexpr double AVATAR_WIDTH = 50;

    explicit FriendInviteUserInfoCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;

    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& dept() const { return dept_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> dept_;
    std::shared_ptr<XJUser> shown_;
};
