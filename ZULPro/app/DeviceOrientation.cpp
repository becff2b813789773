/*
 * Both public calls go through one helper that resizes the main screen, then sets the status bar
 * orientation, then fits the key window to the new bounds.
 */
#include "ZULPro/app/DeviceOrientation.h"

#include <algorithm>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

// Named after the file: the app's sources are compiled together in batches.
namespace device_orientation {

void turn(bool landscape)
{
    auto& screen = oskit::ui::UIScreen::mainScreen();
    // Sorting the sides makes a repeated turn harmless: 375 by 667 becomes 667 by 375 in
    // landscape, and stays so when asked again.
    const auto size = screen.bounds().size;
    const double longSide = std::max(size.width, size.height);
    const double shortSide = std::min(size.width, size.height);
    screen.setSize(landscape ? oskit::ui::CGSize{longSide, shortSide} : oskit::ui::CGSize{shortSide, longSide},
                   screen.scale());
    auto& application = oskit::ui::UIApplication::sharedApplication();
    application.setStatusBarOrientation(landscape ? oskit::ui::UIInterfaceOrientation::landscapeRight
                                                  : oskit::ui::UIInterfaceOrientation::portrait);
    // Needs the bounds as they are after setSize; without a key window this step is skipped.
    if (auto* window = application.keyWindow()) window->setFrame(screen.bounds());
}

}  // namespace device_orientation

void turnToLandscape()
{
    device_orientation::turn(true);
}

void turnToPortrait()
{
    device_orientation::turn(false);
}
