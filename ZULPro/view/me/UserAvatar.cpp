/*
 * Puts a user's picture on a button, with a disc of the user's initials standing in for it.
 */
#include "ZULPro/view/me/UserAvatar.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageDownloadCache.h"

void UserAvatar::showOnButton(const std::shared_ptr<oskit::ui::UIButton>& button, const XJUser& user, double width)
{
    using namespace oskit::ui;
    // Made before the choice below because both branches need it, as the placeholder during a load
    // or as the final image. Its colour comes from the user's ID, so a changed name alters the
    // initials but not the colour.
    auto placeholder = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        ZODUtility::initialsOfName(user.name()), ZODUtility::getButtonBackgroundColor_withUserId(user.ID()),
        UIColor::whiteColor(), UIFont::systemFontOfSize(16), width);
    if (const auto url = UIImageViewXJIM::pictureURL(user.pic())) {
        UIImageDownloadCache::shared().loadImage_intoButton_forState_placeholder(*url, button, UIControlStateNormal,
                                                                              std::move(placeholder));
        button->setTitle_forState("", UIControlStateNormal);
    } else {
        button->setImage_forState(std::move(placeholder), UIControlStateNormal);
    }
}
