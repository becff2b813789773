/*
 * Titles the screen from the account details, which must be set before its views are created.
 */
#include "ZULPro/view/web/PublicViewController.h"

#include "oskit/ui/UIColor.h"

void PublicViewController::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(detailModel_.account_name.value_or(""));
}
