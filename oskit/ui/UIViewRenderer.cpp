/*
 * Draws a view into a bitmap of its own size, takes screen pictures from the application, and
 * writes images out as PNG. Failure shows as a null image or a false result.
 */
#include "oskit/ui/UIViewRenderer.h"

#include <fstream>
#include <utility>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"

namespace oskit::ui {

std::shared_ptr<UIImage> UIViewRenderer::imageOfView(UIView& view, double scale) {
  if (scale <= 0) scale = UIScreen::mainScreen().scale();
  view.layoutIfNeeded();
  auto context = CGContext::createBitmap(view.bounds().size, scale);
  if (!context) return nullptr;
  view.renderInContext(*context);
  return CGContext::imageOfFinishedBitmap(std::move(context));
}

std::shared_ptr<UIImage> UIViewRenderer::imageOfScreen(double scale) {
  return UIApplication::sharedApplication().snapshotScreen(scale);
}

bool UIViewRenderer::writePNG(const UIImage& image, const std::string& path) {
  auto bytes = UIImagePNGRepresentation(image);
  if (bytes.empty()) return false;
  // A failed open leaves the stream in a failed state, so the write does nothing and the final
  // test returns false.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace oskit::ui
