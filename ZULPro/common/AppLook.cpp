/*
 * Gives the app's opaque colours in the colour space that suits the system version, and tells
 * notched phones by their screen size.
 */
#include "ZULPro/common/AppLook.h"

#include "oskit/device/UIDevice.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIScreen.h"

oskit::ui::UIColor AppLook::blueColor()
{
    // The divisor is a floating-point number; whole-number division would make each component 0.
    return deviceColor(27 / 255.0, 106 / 255.0, 205 / 255.0);
}

oskit::ui::UIColor AppLook::deviceColor(double red, double green, double blue)
{
    // Compared as numbers: as text, "9.3" would sort after "10".
    if (oskit::NumberText::intValue(oskit::device::UIDevice::currentDevice().systemVersion()) >= 10)
        return oskit::ui::UIColor::colorWithDisplayP3Red_green_blue_alpha(red, green, blue, 1);
    return oskit::ui::UIColor::colorWithRed_green_blue_alpha(red, green, blue, 1);
}

bool AppLook::isNotchedScreen()
{
    const auto size = oskit::ui::UIScreen::mainScreen().bounds().size;
    const auto is = [&](double width, double height) { return size.width == width && size.height == height; };
    return is(375, 812) || is(812, 375) || is(414, 896) || is(896, 414);
}
