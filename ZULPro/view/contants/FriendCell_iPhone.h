#pragma once
// A user as a row of the lists with presence (organisation browser, Contacts tab, friends): the
// avatar, the name, "[presence]signature" and a check button for the choosing modes, which raises
// the signal "choose" to the board. Its data is a std::shared_ptr<XJUser>, whose status the
// opener copied from the presence cache. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class FriendCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(FriendCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;
    static constexpr double AVATAR_WIDTH = 36;
    static constexpr const char* SIGNAL_CHOOSE = "choose";

    explicit FriendCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;

    // Shows the check button in the given state, or hides it leaving its state.
    void setCheckShow_isSelected(bool show, bool selected);

    std::shared_ptr<XJUser> user() const;
    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& status() const { return status_; }
    const std::shared_ptr<oskit::ui::UIButton>& choose() const { return choose_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> status_;
    std::shared_ptr<oskit::ui::UIButton> choose_;
};
