/*
 * Renders a view's content into an offscreen framebuffer through its delegate and keeps the result
 * as a picture for ordinary view drawing. A display runs in a fixed order: context made current,
 * drawable sized and bound, delegate called, pixels copied into the snapshot. Later drawRect calls
 * paint that snapshot and touch no GL. The drawable's two names and its size change together, and
 * a framebuffer name of 0 means there is no drawable.
 */
#include "oskit/gles/GLKView.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "oskit/ui/CALayer.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"

namespace oskit::gles {

namespace {

// A drawable larger than this on a side is not made: the software renderer would spend seconds
// and hundreds of megabytes on it.
constexpr int kGLKViewMaxDrawableSide = 4096;

}  // namespace

GLKView::GLKView(oskit::ui::CGRect frame, std::shared_ptr<EAGLContext> context)
    : UIView(frame), context_(std::move(context)), contentScaleFactor_(oskit::ui::UIScreen::mainScreen().scale()) {}

GLKView::~GLKView() { deleteDrawable(); }

void GLKView::setContext(std::shared_ptr<EAGLContext> context) {
  if (context == context_) return;
  // Must come before the switch: the names were made in the old context, and deleteDrawable
  // reaches GL through context_.
  deleteDrawable();
  context_ = std::move(context);
}

// A zero, negative or NaN scale is ignored. A new scale reaches the drawable at the next
// bindDrawable, which compares sizes in pixels.
void GLKView::setContentScaleFactor(double scale) {
  if (scale > 0) contentScaleFactor_ = scale;
}

// Rounds halves up: 10.25 points at scale 2 are 20.5 pixels and give 21. The negated comparison
// also turns NaN into 0, and the limit is applied before the cast so the value fits an int.
int GLKView::pixelsFor(double points) const {
  double pixels = std::floor(points * contentScaleFactor_ + 0.5);
  if (!(pixels > 0)) return 0;
  return static_cast<int>(std::min<double>(pixels, kGLKViewMaxDrawableSide));
}

void GLKView::bindDrawable() {
  if (!context_) return;
  GLES2& gl = context_->gl();
  int width = pixelsFor(bounds().size.width);
  int height = pixelsFor(bounds().size.height);
  if (width == 0 || height == 0) {
    deleteDrawable();
    return;
  }
  // Storage is kept while the pixel size stays the same, so repeated displays reuse one
  // framebuffer.
  if (framebuffer_ == 0 || width != drawableWidth_ || height != drawableHeight_) {
    deleteDrawable();
    framebuffer_ = gl.genFramebuffer();
    colorRenderbuffer_ = gl.genRenderbuffer();
    gl.bindRenderbuffer(colorRenderbuffer_);
    gl.renderbufferStorage(GL_RGBA8_OES, width, height);
    gl.bindFramebuffer(framebuffer_);
    gl.framebufferRenderbuffer(GL_COLOR_ATTACHMENT0, colorRenderbuffer_);
    drawableWidth_ = width;
    drawableHeight_ = height;
  }
  gl.bindFramebuffer(framebuffer_);
  gl.viewport(0, 0, drawableWidth_, drawableHeight_);
}

void GLKView::deleteDrawable() {
  // GL names belong to the context current on this thread; elsewhere they go with the context.
  if (context_ && framebuffer_ != 0 && EAGLContext::currentContext() == context_) {
    context_->gl().deleteFramebuffer(framebuffer_);
    context_->gl().deleteRenderbuffer(colorRenderbuffer_);
  }
  framebuffer_ = 0;
  colorRenderbuffer_ = 0;
  drawableWidth_ = 0;
  drawableHeight_ = 0;
}

void GLKView::display() {
  if (!context_ || !EAGLContext::setCurrentContext(context_)) return;
  bindDrawable();
  // A view without area has no framebuffer after bindDrawable, so its delegate is not called.
  if (framebuffer_ == 0 || context_->gl().checkFramebufferStatus() != GL_FRAMEBUFFER_COMPLETE) return;
  if (delegate_) delegate_->glkView_drawInRect(*this, bounds());
  readBack();
}

void GLKView::readBack() {
  const int width = drawableWidth_;
  const int height = drawableHeight_;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // When the backend gives no pixels, the previous snapshot stays.
  if (!context_->gl().readPixels(0, 0, width, height, rgba.data())) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < height; ++row) {
    // GL reads the bottom row first; the picture starts at the top.
    const uint8_t* source = rgba.data() + static_cast<size_t>(height - 1 - row) * static_cast<size_t>(width) * 4;
    auto* target = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * static_cast<size_t>(stride));
    for (int x = 0; x < width; ++x, source += 4) {
      uint32_t alpha = source[3];
      // Cairo's ARGB32 wants colours already multiplied by alpha. Adding 127 rounds to nearest:
      // channel 200 at alpha 128 is 25727 / 255, which gives 100.
      auto premultiply = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
      target[x] = (alpha << 24) | (premultiply(source[0]) << 16) | (premultiply(source[1]) << 8) | premultiply(source[2]);
    }
  }
  // Cairo has to be told that the pixels were written behind its back, as the flush above did for
  // the other direction.
  cairo_surface_mark_dirty(surface);
  snapshot_ = std::make_shared<oskit::ui::UIImage>(surface, contentScaleFactor_);
}

void GLKView::drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const {
  if (snapshot_) layer().drawPicture_inRect(context, *snapshot_, bounds());
}

}  // namespace oskit::gles
