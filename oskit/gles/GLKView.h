#pragma once
// A view drawn with GL: a framebuffer with a colour renderbuffer of the view's size in pixels (the
// drawable), made and bound when drawing, and the drawn pixels read back into a picture so that a
// picture of the screen shows them.
#include <cstdint>
#include <memory>

#include "oskit/gles/EAGLContext.h"
#include "oskit/gles/GLKViewDelegate.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

namespace oskit::gles {

class GLKView : public oskit::ui::UIView {
  OSKIT_CLASS(GLKView, oskit::ui::UIView)

 public:
  explicit GLKView(oskit::ui::CGRect frame = {}, std::shared_ptr<EAGLContext> context = nullptr);
  ~GLKView() override;

  const std::shared_ptr<EAGLContext>& context() const { return context_; }
  void setContext(std::shared_ptr<EAGLContext> context);
  GLKViewDelegate* delegate() const { return delegate_; }
  void setDelegate(GLKViewDelegate* delegate) { delegate_ = delegate; }
  // Pixels per point of the drawable; the screen's scale at creation.
  double contentScaleFactor() const { return contentScaleFactor_; }
  void setContentScaleFactor(double scale);

  // The drawable's size in pixels (0 before the first draw).
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // Makes the drawable (again when the view's size changed), binds it and sets the viewport to it.
  void bindDrawable();
  void deleteDrawable();

  // Draws at once: context made current, drawable bound, the delegate's drawing, the pixels read back.
  void display();
  // The picture the last display left (nothing before one, or on a backend that draws nothing).
  std::shared_ptr<oskit::ui::UIImage> snapshot() const { return snapshot_; }

  void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

 private:
  int pixelsFor(double points) const;
  void readBack();

  std::shared_ptr<EAGLContext> context_;
  GLKViewDelegate* delegate_ = nullptr;
  double contentScaleFactor_;
  GLuint framebuffer_ = 0;
  GLuint colorRenderbuffer_ = 0;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  std::shared_ptr<oskit::ui::UIImage> snapshot_;
};

}  // namespace oskit::gles
