#pragma once
// The conference screen's four layouts, each two rectangles in fractions of the content area
// (the video container, then the whiteboard view), and which layout each screen type takes.
#include <array>

#include "oskit/ui/CGGeometry.h"

class ConfScreenLayouts {
 public:
  using Layout = std::array<oskit::ui::CGRect, 2>;
  // Width of the video column beside shared content, per point of content height.
  static constexpr double kVideoColumnShare = 0.6111111111111112;

  struct Choice {
    int layout = 0;
    bool idle = false;          // the idle view is shown instead of the content view
    bool hasShareData = false;  // shared content sits beside the videos
  };

  // Computed on first use from the main screen's size.
  static const ConfScreenLayouts& shared();
  static Choice choiceForScreenType(int aScreenType);

  // Long side and short side of the screen in points, whichever way it is held.
  ConfScreenLayouts(double aLongSide, double aShortSide);
  const Layout& layout(int aIndex) const { return layouts_[aIndex]; }

 private:
  std::array<Layout, 4> layouts_;
};
