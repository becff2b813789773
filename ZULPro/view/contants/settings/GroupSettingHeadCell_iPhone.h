#pragma once
// The first row of a group's settings: the title, the number of members, one line of member
// avatars and, for those who may change the members, the remove and add buttons after them.
// It only displays, drawn anew from the list it is given; the buttons raise SIGNAL_REMOVE and
// SIGNAL_ADD to the board. Main thread only.

#include <memory>
#include <vector>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class GroupSettingHeadCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(GroupSettingHeadCell_iPhone, oskit::board::BoardCell)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;

    static constexpr const char* SIGNAL_ADD = "SIGNAL_ADD";
    static constexpr const char* SIGNAL_REMOVE = "SIGNAL_REMOVE";
    static constexpr double HEIGHT = 100;
    static constexpr double SLOT_SIZE = 50;
    static constexpr double AVATAR_Y = 37;
    static constexpr double BUTTON_Y = 40;

    explicit GroupSettingHeadCell_iPhone(oskit::ui::CGRect frame);

    // Owner or administrator of a group: the line ends with the remove and the add button.
    void setIsManager(bool on) { isManager_ = on; }
    // A discussion: the line ends with the add button and the title reads "All members".
    void setIsTalkType(bool on) { isTalkType_ = on; }
    void setGroupUsers(const Users& users);

    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override { setNeedsLayout(); }

    // Slots in a line: six on a screen wider than 320 points, else five.
    static int slotCount(double screenWidth);
    static double slotX(double screenWidth, int slot);

    const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& userCountLabel() const { return userCountLabel_; }
    const std::vector<std::shared_ptr<oskit::ui::UIButton>>& avatarButtons() const { return avatarButtons_; }
    const std::shared_ptr<oskit::ui::UIButton>& addButton() const { return addButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& removeButton() const { return removeButton_; }

private:
    void initView();
    std::shared_ptr<oskit::ui::UIButton> roundButton(int slot, double y);
    std::shared_ptr<oskit::ui::UIButton> actionButton(int slot, const char* image, const char* signal);

    bool isManager_ = false;
    bool isTalkType_ = false;
    double width_ = 0;
    std::shared_ptr<oskit::ui::UILabel> titleLabel_;
    std::shared_ptr<oskit::ui::UILabel> userCountLabel_;
    std::shared_ptr<oskit::ui::UIImageView> accessImageView_;
    std::vector<std::shared_ptr<oskit::ui::UIButton>> avatarButtons_;
    std::shared_ptr<oskit::ui::UIButton> addButton_;
    std::shared_ptr<oskit::ui::UIButton> removeButton_;
};
