/*
 * Sets up a plain white page with a localised title.
 */
#include "ZULPro/view/contants/CreateGroupNameBoard_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

void CreateGroupNameBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(oskit::Localization::localizedString("Create a group"));
}
