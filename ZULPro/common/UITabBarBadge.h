#pragma once
// The red dot over a tab of the four-tab bar, found again by its tag (888 + the tab's index).

#include "oskit/ui/UITabBar.h"

class UITabBarBadge {
public:
    static constexpr long dotTagBase = 888;
    static constexpr double dotSide = 10;

    // Showing twice leaves one dot.
    static void showBadgeOnItemIndex(oskit::ui::UITabBar& tabBar, int index);
    static void hideBadgeOnItemIndex(oskit::ui::UITabBar& tabBar, int index);
    static void removeBadgeOnItemIndex(oskit::ui::UITabBar& tabBar, int index);
};
