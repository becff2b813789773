#include "ZULPro/view/contants/MassMessageBoard_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

void MassMessageBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(oskit::Localization::localizedString("Group messages"));
}
