#pragma once
// The app's navigation bars: white titles and buttons on the brand blue, opaque, over a solid
// picture of the brand colour as wide as the screen and 64 points high.

namespace oskit::ui {
class UINavigationBar;
}  // namespace oskit::ui

class NavigationBarLook {
public:
    static void apply(oskit::ui::UINavigationBar& bar);
};
