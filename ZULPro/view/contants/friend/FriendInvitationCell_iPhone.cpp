/*
 * Draws one received invitation into a row laid out by a built-in JSON template. The constructor
 * registers the template under the class name, load() finds the views by the names the template
 * gives them, and dataDidChanged() fills them from the InvitationModel. A view renamed in the
 * template has to be renamed in load() too, and filling relies on load() having run.
 */
#include "ZULPro/view/contants/friend/FriendInvitationCell_iPhone.h"

#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/me/UserAvatar.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/foundation/Localization.h"

using namespace oskit::ui;

namespace {

const char* const invitationRowTemplate = R"({
  "size": [375, 66],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [12, 15, 36, 36], "cornerRadius": 18, "clips": true, "font": 15},
    {"name": "name", "class": "UILabel", "frame": [58, 12, 215, 21], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "desc", "class": "UILabel", "frame": [58, 35, 215, 18], "font": 13, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]},
    {"name": "status", "class": "UIButton", "frame": [285, 18, 78, 30], "cornerRadius": 4, "clips": true, "font": 14,
     "signal": "status", "autoresizing": ["flexibleLeftMargin"]}
  ]})";

}  // namespace

FriendInvitationCell_iPhone::FriendInvitationCell_iPhone(CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), invitationRowTemplate);
}

void FriendInvitationCell_iPhone::load()
{
    icon_ = viewNamed<UIButton>("icon");
    name_ = viewNamed<UILabel>("name");
    desc_ = viewNamed<UILabel>("desc");
    status_ = viewNamed<UIButton>("status");
    // The avatar is a button only for its drawing; with interaction off, a tap on it goes to the
    // row behind.
    icon_->setUserInteractionEnabled(false);
    name_->setExpectsTruncation(true);
    desc_->setExpectsTruncation(true);
}

std::shared_ptr<InvitationModel> FriendInvitationCell_iPhone::invitation() const
{
    // The pointer form of any_cast returns null instead of throwing when the data is empty or of
    // another type, so such data reads as no invitation.
    const auto* model = std::any_cast<std::shared_ptr<InvitationModel>>(&data());
    return model ? *model : nullptr;
}

void FriendInvitationCell_iPhone::dataDidChanged()
{
    const auto model = invitation();
    if (!model || !model->friendInvitation) return;
    const auto& received = *model->friendInvitation;
    name_->setText(received.userName().value_or(""));
    desc_->setText(received.desc().value_or(""));
    // The inviter as the invitation names them, with the stored record's picture when there is one.
    XJUser inviter;
    inviter.setID(received.userID());
    inviter.setName(received.userName());
    if (model->user) inviter.setPic(model->user->pic());
    UserAvatar::showOnButton(icon_, inviter, AVATAR_WIDTH);
    // Status 0 can still be answered and gets the filled blue button; 1 and 2 share the flat grey
    // look and differ only in title. Any other value leaves title and colours untouched.
    switch (received.status()) {
    case 0:
        status_->setTitle_forState(oskit::L("Agree"), UIControlStateNormal);
        status_->setBackgroundColor(UIColor::colorWithRGBHex(0x2989FF));
        status_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
        break;
    case 1:
    case 2:
        status_->setTitle_forState(oskit::L(received.status() == 1 ? "Added" : "Refused"), UIControlStateNormal);
        status_->setBackgroundColor(UIColor::whiteColor());
        status_->setTitleColor_forState(UIColor::lightGrayColor(), UIControlStateNormal);
        break;
    default: break;
    }
    setNeedsLayout();
}
