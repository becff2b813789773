#include "ZULPro/view/contants/UserStatusView_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"

namespace {
constexpr double kNameHeight = 26;
}

UserStatusView_iPhone::UserStatusView_iPhone(oskit::ui::CGRect frame) : UIView(frame)
{
    const double width = frame.size.width;
    nameLabel_ = std::make_shared<oskit::ui::UILabel>(oskit::ui::CGRect{{0, 2}, {width, kNameHeight}});
    // White on the app's blue navigation bar, as its title.
    nameLabel_->setFont(oskit::ui::UIFont::boldSystemFontOfSize(17));
    nameLabel_->setTextColor(oskit::ui::UIColor::whiteColor());
    nameLabel_->setTextAlignment(oskit::ui::NSTextAlignment::center);
    addSubview(nameLabel_);
    statusLabel_ = std::make_shared<oskit::ui::UILabel>(
        oskit::ui::CGRect{{0, 2 + kNameHeight}, {width, frame.size.height - kNameHeight - 4}});
    statusLabel_->setFont(oskit::ui::UIFont::systemFontOfSize(11));
    statusLabel_->setTextColor(oskit::ui::UIColor::colorWithRGBHex(0xDCE6F5));
    statusLabel_->setTextAlignment(oskit::ui::NSTextAlignment::center);
    addSubview(statusLabel_);
}

UserStatusView_iPhone::~UserStatusView_iPhone() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

std::string UserStatusView_iPhone::presenceText(const std::string& status)
{
    return oskit::Localization::localizedString(status == "1" ? "Online" : "Offline");
}

void UserStatusView_iPhone::setData(std::shared_ptr<XJUser> user)
{
    user_ = std::move(user);
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    if (!user_) return;
    nameLabel_->setText(user_->name().value_or(""));
    showStatus(user_->status().value_or(""));
    center.addObserver(this, XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), nullptr, [this](const oskit::Notification& note) {
        if (!user_ || note.userInfo["userID"].asString() != user_->ID().value_or("")) return;
        showStatus(note.userInfo["status"].asString());
    });
}

void UserStatusView_iPhone::showStatus(const std::string& status) { statusLabel_->setText(presenceText(status)); }
