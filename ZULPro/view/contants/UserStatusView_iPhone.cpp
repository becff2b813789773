/*
 * Stacks a name label over a small presence label and keeps the latter current for one user.
 * setData fills both from the record. Later status notices for that user's ID schedule
 * refreshStatus, which takes the merged status from UserStatusManager, stores it in the record and
 * redraws the line.
 */
#include "ZULPro/view/contants/UserStatusView_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"

namespace {
// After the presence cache has taken the same notice.
constexpr std::int64_t kStatusReadDelayMs = 100;
}  // namespace

UserStatusView_iPhone::UserStatusView_iPhone(oskit::ui::CGRect frame) : UIView(frame)
{
    const double width = frame.size.width;
    const double height = frame.size.height;
    // The name takes the upper two thirds and the status the rest less 5 points: a height of 45
    // gives 30 for the name, then 10 for the status starting at 30.
    nameLabel_ = std::make_shared<oskit::ui::UILabel>(oskit::ui::CGRect{{0, 0}, {width, height * 2 / 3}});
    // White on the app's blue navigation bar, as its title.
    nameLabel_->setFont(oskit::ui::UIFont::systemFontOfSize(17));
    nameLabel_->setTextColor(oskit::ui::UIColor::whiteColor());
    nameLabel_->setTextAlignment(oskit::ui::NSTextAlignment::center);
    addSubview(nameLabel_);
    statusLabel_ = std::make_shared<oskit::ui::UILabel>(
        oskit::ui::CGRect{{0, height * 2 / 3}, {width, height / 3 - 5}});
    statusLabel_->setFont(oskit::ui::UIFont::systemFontOfSize(10));
    statusLabel_->setTextColor(oskit::ui::UIColor::colorWithRGBHex(0xDCE6F5));
    statusLabel_->setTextAlignment(oskit::ui::NSTextAlignment::center);
    addSubview(statusLabel_);

    UserStatusManager::sharedInstance();  // observes first, so it has the notice before this view reads it
    // The handler captures a bare this, so the destructor must remove the observer and cancel the
    // delayed call.
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), nullptr, [this](const oskit::Notification& note) {
            if (!user_ || !note.userInfo.isObject() || note.userInfo["userID"].asString() != user_->ID().value_or("")) {
                return;
            }
            oskit::MainQueue::performAfter(this, "refreshStatus", kStatusReadDelayMs, [this] { refreshStatus(); });
        });
}

UserStatusView_iPhone::~UserStatusView_iPhone()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

void UserStatusView_iPhone::setData(std::shared_ptr<XJUser> user)
{
    // Compares pointers, not contents: a record changed in place is not redrawn by passing it
    // again.
    if (user == user_) return;
    user_ = std::move(user);
    if (!user_) return;
    nameLabel_->setText(user_->name().value_or(""));
    statusLabel_->setText(ZODUtility::getUseStatusDetail(user_->status()));
    setNeedsLayout();
}

void UserStatusView_iPhone::refreshStatus()
{
    if (!user_) return;
    // The record is shared with its other holders, so they see the new status as well.
    user_->setStatus(UserStatusManager::sharedInstance().getUserStatus(user_->ID().value_or("")));
    statusLabel_->setText(ZODUtility::getUseStatusDetail(user_->status()));
}
