/*
 * Builds the title, count and arrow once in the constructor, then adds the member line when a list
 * arrives. The manager and discussion flags are read at that moment, so they must be set before
 * it. Avatars and buttons share one row of slots spread over the screen's width, and a tapped
 * button only sends its signal on.
 */
#include "ZULPro/view/contants/settings/GroupSettingHeadCell_iPhone.h"

#include <cstdio>

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

GroupSettingHeadCell_iPhone::GroupSettingHeadCell_iPhone(CGRect frame) : BoardCell(frame) { initView(); }

void GroupSettingHeadCell_iPhone::initView()
{
    width_ = UIScreen::mainScreen().bounds().size.width;
    setBackgroundColor(UIColor::whiteColor());
    titleLabel_ = std::make_shared<UILabel>(CGRect{10, 0, width_ / 2, 44});
    titleLabel_->setFont(UIFont::systemFontOfSize(16));
    titleLabel_->setText(L("All group members"));
    addSubview(titleLabel_);
    // On 320 points the count spans 160 to 290, where the arrow begins.
    userCountLabel_ = std::make_shared<UILabel>(CGRect{width_ / 2, 0, width_ / 2 - 30, 44});
    userCountLabel_->setFont(UIFont::systemFontOfSize(14));
    userCountLabel_->setTextColor(UIColor::colorWithRGBHex(0xA3A3A3));
    userCountLabel_->setTextAlignment(NSTextAlignment::right);
    addSubview(userCountLabel_);
    accessImageView_ = std::make_shared<UIImageView>(CGRect{width_ - 30, 12, 20, 20});
    accessImageView_->setImage(UIImage::imageNamed("icon_next"));
    addSubview(accessImageView_);
}

int GroupSettingHeadCell_iPhone::slotCount(double screenWidth) { return screenWidth > 320 ? 6 : 5; }

// Equal gaps go before, between and after the slots: at 370 points six slots leave (370 - 300) / 7
// = 10, so slot 5 starts at 310 and ends at 360.
double GroupSettingHeadCell_iPhone::slotX(double screenWidth, int slot)
{
    const int slots = slotCount(screenWidth);
    const double gap = (screenWidth - SLOT_SIZE * slots) / (slots + 1);
    return gap + slot * (gap + SLOT_SIZE);
}

void GroupSettingHeadCell_iPhone::setGroupUsers(const Users& users)
{
    if (isTalkType_) titleLabel_->setText(L("All members"));
    char count[64];
    // A translation must keep the one %lu, which the cast matches; text beyond 63 bytes is cut.
    std::snprintf(count, sizeof count, L("%lu users").c_str(), static_cast<unsigned long>(users.size()));
    userCountLabel_->setText(count);

    // Button slots are taken off first: at 370 points a manager sees at most 4 avatars. A null
    // user ends the line early.
    int avatars = slotCount(width_) - (isManager_ ? 2 : 0) - (isTalkType_ ? 1 : 0);
    int slot = 0;
    for (; slot < avatars && slot < static_cast<int>(users.size()) && users[slot]; ++slot) {
        auto avatar = roundButton(slot, AVATAR_Y);
        avatar->setUserInteractionEnabled(false);  // the row's tap opens the member list
        UserAvatar::showOnButton(avatar, *users[slot], SLOT_SIZE);
        avatarButtons_.push_back(avatar);
    }
    if (isManager_) {
        // The buttons follow the last avatar drawn: with two members they take slots 2 and 3.
        removeButton_ = actionButton(slot++, "group_remove_user", SIGNAL_REMOVE);
        addButton_ = actionButton(slot, "group_add_user", SIGNAL_ADD);
    } else if (isTalkType_) {
        addButton_ = actionButton(slot, "group_add_user", SIGNAL_ADD);
    }
}

std::shared_ptr<UIButton> GroupSettingHeadCell_iPhone::roundButton(int slot, double y)
{
    auto button = std::make_shared<UIButton>(CGRect{slotX(width_, slot), y, SLOT_SIZE, SLOT_SIZE});
    button->layer().cornerRadius = SLOT_SIZE / 2;
    button->setClipsToBounds(true);
    addSubview(button);
    return button;
}

std::shared_ptr<UIButton> GroupSettingHeadCell_iPhone::actionButton(int slot, const char* image, const char* signal)
{
    auto button = roundButton(slot, BUTTON_Y);
    button->setBackgroundImage_forState(UIImage::imageNamed(image), UIControlStateNormal);
    // The button lives inside the cell, so the cell outlives its action.
    button->addTarget_action_forControlEvents([this, signal](UIControl&) { sendUISignal(signal); },
                                              UIControlEventTouchUpInside);
    return button;
}

// Lists are equal when they hold the same user objects in the same order; the users' own fields
// are not compared. Going from or to no list is a change, none to none is not.
bool GroupSettingHeadCell_iPhone::dataWillChange(const std::any& newData)
{
    const auto* now = std::any_cast<Users>(&data());
    const auto* next = std::any_cast<Users>(&newData);
    return !(now && next && *now == *next) && (now != nullptr || next != nullptr);
}
