#include "ZAVudeRIV/src/conf/core/ant/view/LayerBitmapContext.h"

#include <cmath>

#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"

std::unique_ptr<oskit::ui::CGContext> CreateLayerBitmapContext(const oskit::ui::CALayer& layer) {
  const oskit::ui::CGSize size = layer.frame.size;
  if (TBSizeEqualRounded(size, {0, 0})) return nullptr;
  const double width = std::trunc(size.width), height = std::trunc(size.height);
  if (width <= 0 || height <= 0) return nullptr;
  return oskit::ui::CGContext::createBitmap({width, height}, 1);
}

void PushBitmapToLayer(const oskit::ui::CGContext* bitmap, oskit::ui::CALayer& layer) {
  // Layers here have no implicit animations: the contents change at once.
  layer.contents = bitmap ? bitmap->makeImage() : nullptr;
}
