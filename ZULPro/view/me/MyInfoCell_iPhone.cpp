/*
 * Shows one user record as a card. The constructor registers the layout under the class name, load
 * takes the three named views from it, and a change of data passes through dataWillChange and
 * dataDidChanged to bind, which fills them.
 */
#include "ZULPro/view/me/MyInfoCell_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"

namespace {

constexpr double avatarWidth = 50;

// The card's layout, built in: avatar on the left, name above the signature beside it.
const char* const cardTemplate = R"({
  "size": [375, 70],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [15, 10, 50, 50], "cornerRadius": 25, "clips": true},
    {"name": "name", "class": "UILabel", "frame": [77, 13, 260, 24], "font": 17, "color": "#000000",
     "autoresizing": ["flexibleWidth"]},
    {"name": "sign", "class": "UILabel", "frame": [77, 39, 260, 18], "font": 13, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]}
  ]})";

std::shared_ptr<XJUser> userOf(const std::any& data)
{
    // The pointer form of any_cast gives null instead of throwing, so data of another type, or
    // none, reads as no user.
    const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&data);
    return user ? *user : nullptr;
}

}  // namespace

MyInfoCell_iPhone::MyInfoCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), cardTemplate);
}

void MyInfoCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIButton>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    sign_ = viewNamed<oskit::ui::UILabel>("sign");
}

// Compares the pointers, not the fields: the same record edited in place counts as unchanged.
bool MyInfoCell_iPhone::dataWillChange(const std::any& newData) { return userOf(newData) != userOf(data()); }

void MyInfoCell_iPhone::dataDidChanged()
{
    if (const auto user = userOf(data())) {
        // A record without an ID leaves the views untouched and skips the relayout as well, while
        // null data skips only the binding.
        if (!user->ID()) return;
        bind(*user);
    }
    relayout();
}

void MyInfoCell_iPhone::bind(const XJUser& user)
{
    name_->setText(user.name().value_or(""));
    sign_->setText(user.note().value_or(""));
    UserAvatar::showOnButton(icon_, user, avatarWidth);
}
