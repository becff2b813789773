#include "DEVoviVIRER/src/conf/ui/vc/ConfScreenLayouts.h"

#include <algorithm>

#include "oskit/ui/UIScreen.h"

namespace conf_screen_layouts {
constexpr double kMenuBarHeight = 44;
}
using conf_screen_layouts::kMenuBarHeight;

const ConfScreenLayouts& ConfScreenLayouts::shared() {
  static const ConfScreenLayouts layouts = [] {
    const oskit::ui::CGSize size = oskit::ui::UIScreen::mainScreen().bounds().size;
    return ConfScreenLayouts(std::max(size.width, size.height), std::min(size.width, size.height));
  }();
  return layouts;
}

// The video column is as wide as 0.611 of the content's height. Taking the sides by length
// rather than by how the screen was held when the kit loaded keeps it below the full width.
ConfScreenLayouts::ConfScreenLayouts(double aLongSide, double aShortSide) {
  const double column = (aShortSide - kMenuBarHeight) * kVideoColumnShare / aLongSide;
  const oskit::ui::CGRect none{};
  const oskit::ui::CGRect whole{{0, 0}, {1, 1}};
  layouts_ = {Layout{none, none}, Layout{whole, none}, Layout{none, whole},
              Layout{oskit::ui::CGRect{{0, 0}, {column, 1}}, oskit::ui::CGRect{{column, 0}, {1 - column, 1}}}};
}

ConfScreenLayouts::Choice ConfScreenLayouts::choiceForScreenType(int aScreenType) {
  switch (aScreenType) {
    case 1: case 7: case 8: case 9: case 10: case 18: case 21: case 37: case 38: case 40: case 43: case 44:
      return {3, false, true};
    case 2: case 16: case 19:
      return {0, true, false};
    case 3: case 17: case 39: case 41:
      return {2, false, false};
    case 4: case 5: case 6: case 11: case 20:
      return {1, false, false};
    default:
      return {0, false, false};
  }
}
