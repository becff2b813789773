#pragma once
// The look every screen of the app shares: the accent blue and the notched phones.

#include "oskit/ui/UIColor.h"

class AppLook {
public:
    // #1B6ACD, built in the Display P3 space from system 10 on and in sRGB before.
    static oskit::ui::UIColor blueColor();
    // An opaque colour of components 0 to 1, in the space blueColor() uses.
    static oskit::ui::UIColor deviceColor(double red, double green, double blue);
    // Screens of 375 × 812 and 414 × 896 points, either way round (compared exactly), whose top
    // insets and bottom bars move.
    static bool isNotchedScreen();
    // The points a notched screen keeps free at its bottom, below the app's bars.
    static constexpr double notchedBottomInset = 34;
};
