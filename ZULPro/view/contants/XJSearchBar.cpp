/*
 * Gives a plain search bar its fixed look once, in the constructor; callers supply just a frame.
 */
#include "ZULPro/view/contants/XJSearchBar.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"

XJSearchBar::XJSearchBar(oskit::ui::CGRect frame) : UISearchBar(frame)
{
    setPlaceholder(oskit::Localization::localizedString("Search"));
    setBackgroundColor(oskit::ui::UIColor::colorWithRGBHex(0xF0F0F6));
}
