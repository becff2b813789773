#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"

#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

void XJOrganizationsBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(oskit::Localization::localizedString("Contacts"));
}

void XJOrganizationsBoard_iPhone::confirm(const std::vector<std::string>& userIDs)
{
    auto keep = shared_from_this();  // the stack lets go of the board as it pops it
    if (auto* boards = stack()) boards->popBoardAnimated(true);
    if (sureBlock_) sureBlock_(userIDs);
}
