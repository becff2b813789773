#pragma once
// The app's navigation bars: white titles and buttons on the brand blue, opaque, over a solid
// picture of the brand colour as wide as the screen and 64 points high.

namespace oskit::ui {
class UINavigationBar;
class UIColor;
}  // namespace oskit::ui

class NavigationBarLook {
public:
    // Red 27, green 106, blue 205; in the Display P3 space from system version 10 on.
    static oskit::ui::UIColor brandColor();
    static void apply(oskit::ui::UINavigationBar& bar);
};
