/*
 * Styles one bar through its setters, reading the brand blue once so that the bar tint and the
 * background picture match.
 */
#include "ZULPro/common/NavigationBarLook.h"

#include "ZULPro/common/AppLook.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIScreen.h"

void NavigationBarLook::apply(oskit::ui::UINavigationBar& bar)
{
    using namespace oskit::ui;
    const UIColor brand = AppLook::blueColor();
    bar.setBarTintColor(brand);
    bar.setTintColor(UIColor::whiteColor());
    // The bar's current title font is handed back, so that just the colour is new.
    bar.setTitleTextAttributes(bar.titleFont(), UIColor::whiteColor());
    bar.setTranslucent(false);
    bar.setBackgroundImage(UIImage::imageWithColor(brand, {UIScreen::mainScreen().bounds().size.width, 64}));
}
