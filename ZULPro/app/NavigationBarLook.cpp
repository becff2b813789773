/*
 * Colours a navigation bar, using one brand colour for both the bar tint and the background
 * picture. That colour depends on the system version and is worked out again at each call.
 */
#include "ZULPro/app/NavigationBarLook.h"

#include "ZULPro/app/UpdateCheck.h"
#include "oskit/device/UIDevice.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIScreen.h"

oskit::ui::UIColor NavigationBarLook::brandColor()
{
    using oskit::ui::UIColor;
    const double red = 27 / 255.0, green = 106 / 255.0, blue = 205 / 255.0;
    const bool olderThan10 = UpdateCheck::compareVersion_two("10.0", oskit::device::UIDevice::currentDevice().systemVersion());
    // Both colour spaces get the same fractions, red being 27 / 255 or about 0.106.
    return olderThan10 ? UIColor::colorWithRed_green_blue_alpha(red, green, blue, 1)
                       : UIColor::colorWithDisplayP3Red_green_blue_alpha(red, green, blue, 1);
}

void NavigationBarLook::apply(oskit::ui::UINavigationBar& bar)
{
    using namespace oskit::ui;
    const UIColor brand = brandColor();
    bar.setBarTintColor(brand);
    bar.setTintColor(UIColor::whiteColor());
    bar.setTitleTextAttributes(bar.titleFont(), UIColor::whiteColor());
    bar.setTranslucent(false);
    // The picture keeps the width the main screen has at this call.
    bar.setBackgroundImage(UIImage::imageWithColor(brand, {UIScreen::mainScreen().bounds().size.width, 64}));
}
