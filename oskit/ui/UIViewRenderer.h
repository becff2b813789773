#pragma once
// Pictures of views and screens, so a person (and a test) can look at what a screen shows.
#include <memory>
#include <string>

#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UIViewRenderer {
 public:
  // The view and its subviews at the view's size (laid out first); scale 0: the screen's.
  static std::shared_ptr<UIImage> imageOfView(UIView& view, double scale = 0);
  // Every visible window, as the screen shows them; scale 0: the screen's.
  static std::shared_ptr<UIImage> imageOfScreen(double scale = 0);
  static bool writePNG(const UIImage& image, const std::string& path);
};

}  // namespace oskit::ui
