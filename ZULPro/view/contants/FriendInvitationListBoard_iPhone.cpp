#include "ZULPro/view/contants/FriendInvitationListBoard_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

void FriendInvitationListBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(oskit::Localization::localizedString("New Friends"));
}
