/*
 * Declares a view whose animating flag is separate from its visibility: a stopped spinner stays on
 * screen when hidesWhenStopped is off.
 */
#pragma once
// A spinner: shown while animating, hidden when stopped (unless told otherwise).
#include "oskit/ui/UIView.h"

namespace oskit::ui {

enum class UIActivityIndicatorViewStyle { whiteLarge, white, gray };

class UIActivityIndicatorView : public UIView {
  OSKIT_CLASS(UIActivityIndicatorView, UIView)

 public:
  explicit UIActivityIndicatorView(UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::white);

  UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
  const UIColor& color() const { return color_; }
  // The style keeps its constructor value whatever colour is set here. The colour's alpha still
  // counts, as drawRect scales it for each spoke.
  void setColor(const UIColor& color) { color_ = color; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool on);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  UIActivityIndicatorViewStyle style_;
  UIColor color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace oskit::ui
