#pragma once
// A received friend invitation as a row of "New Friends": the inviter's avatar and name, the
// verification message and a status button ("Agree" while pending, else "Added" or "Refused"),
// whose tap raises the signal "status" to the board. Its data is a
// std::shared_ptr<InvitationModel>, drawn again every time it is set. Main thread only.

#include <memory>

#include "ZULPro/view/contants/friend/InvitationModel.h"
#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class FriendInvitationCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(FriendInvitationCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 66;
    static constexpr double AVATAR_WIDTH = 36;
    static constexpr const char* SIGNAL_STATUS = "status";

    explicit FriendInvitationCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;

    std::shared_ptr<InvitationModel> invitation() const;
    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& desc() const { return desc_; }
    const std::shared_ptr<oskit::ui::UIButton>& status() const { return status_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> desc_;
    std::shared_ptr<oskit::ui::UIButton> status_;
};
