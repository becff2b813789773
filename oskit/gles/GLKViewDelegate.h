#pragma once
#include "oskit/ui/CGGeometry.h"

namespace oskit::gles {

class GLKView;

// Draws a GL view's content while its drawable is bound.
class GLKViewDelegate {
 public:
  virtual ~GLKViewDelegate() = default;
  virtual void glkView_drawInRect(GLKView& view, oskit::ui::CGRect rect) = 0;
};

}  // namespace oskit::gles
