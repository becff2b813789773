#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

void MeetingListBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(oskit::Localization::localizedString(isLiveOrNot_ ? "Video Live" : "Video Meeting"));
}
