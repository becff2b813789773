#include "ZULPro/app/DeviceOrientation.h"

#include <algorithm>

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

void turnToLandscape()
{
    auto& screen = oskit::ui::UIScreen::mainScreen();
    const auto portrait = screen.bounds().size;
    screen.setSize({std::max(portrait.width, portrait.height), std::min(portrait.width, portrait.height)}, screen.scale());
    auto& application = oskit::ui::UIApplication::sharedApplication();
    application.setStatusBarOrientation(oskit::ui::UIInterfaceOrientation::landscapeRight);
    if (auto* window = application.keyWindow()) window->setFrame(screen.bounds());
}
