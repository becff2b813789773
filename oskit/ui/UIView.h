#pragma once
// A view: a rectangle in its superview's coordinates with subviews, drawn back to front.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/CALayer.h"
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/OSKitClass.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIResponder.h"

namespace oskit::ui {

class CGContext;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum class UIViewContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, redraw, center, top, bottom, left, right,
                               topLeft, topRight, bottomLeft, bottomRight };

enum UIViewAutoresizing : unsigned {
  UIViewAutoresizingNone = 0,
  UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
  UIViewAutoresizingFlexibleWidth = 1 << 1,
  UIViewAutoresizingFlexibleRightMargin = 1 << 2,
  UIViewAutoresizingFlexibleTopMargin = 1 << 3,
  UIViewAutoresizingFlexibleHeight = 1 << 4,
  UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

class UIView : public UIResponder {
  OSKIT_CLASS(UIView, UIResponder)

 public:
  using Ptr = std::shared_ptr<UIView>;

  explicit UIView(CGRect frame = {});
  ~UIView() override;

  template <class T = UIView, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
  }

  // Geometry
  CGRect frame() const { return frame_; }
  virtual void setFrame(CGRect frame);
  CGRect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(CGRect bounds);
  CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(CGPoint center);
  const CGAffineTransform& transform() const { return transform_; }
  void setTransform(const CGAffineTransform& t) { transform_ = t; }
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

  // Tree
  UIView* superview() const { return superview_; }
  const std::vector<Ptr>& subviews() const { return subviews_; }
  void addSubview(const Ptr& view);
  void insertSubview_atIndex(const Ptr& view, size_t index);
  void insertSubview_belowSubview(const Ptr& view, const UIView* sibling);
  void insertSubview_aboveSubview(const Ptr& view, const UIView* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const UIView* view);
  void sendSubviewToBack(const UIView* view);
  bool isDescendantOfView(const UIView* view) const;
  // This view or the first descendant (depth first) with the tag.
  Ptr viewWithTag(long tag);
  virtual UIWindow* window() const;
  // Every descendant, depth first, parents before children.
  void forEachDescendant(const std::function<void(UIView&)>& visit);

  // Appearance
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = std::move(color); }
  CGFloat alpha() const { return alpha_; }
  void setAlpha(CGFloat alpha) { alpha_ = std::clamp(alpha, 0.0, 1.0); }
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden) { hidden_ = hidden; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  bool clipsToBounds() const { return layer_->masksToBounds; }
  void setClipsToBounds(bool clips) { layer_->masksToBounds = clips; }
  CALayer& layer() { return *layer_; }
  const CALayer& layer() const { return *layer_; }
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
  const std::optional<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(std::optional<UIColor> color) { tintColor_ = std::move(color); }
  // Visible on screen: not hidden, not transparent, and the same for every superview.
  bool isVisibleInHierarchy() const;

  // Interaction
  virtual bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
  virtual bool pointInside(CGPoint point) const;
  // The deepest visible, interactive view under the point (in this view's coordinates).
  virtual UIView* hitTest(CGPoint point);
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  // The text a test finds the view by (a label's text, a button's title).
  virtual std::string displayedText() const { return {}; }

  void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
  void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

  // A tap that no gesture recogniser took; true when the view acted on it. Point in own coordinates.
  virtual bool handleTap(CGPoint point) { return false; }

  // Coordinates
  CGPoint convertPoint_toView(CGPoint point, const UIView* view) const;
  CGPoint convertPoint_fromView(CGPoint point, const UIView* view) const;
  CGRect convertRect_toView(CGRect rect, const UIView* view) const;
  CGRect convertRect_fromView(CGRect rect, const UIView* view) const;

  // Layout
  void setNeedsLayout() { needsLayout_ = true; }
  bool needsLayout() const { return needsLayout_; }
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  virtual CGSize sizeThatFits(CGSize size) const { return frame_.size; }
  void sizeToFit();
  // Views are drawn whenever a picture is taken, so there is nothing to mark.
  void setNeedsDisplay() {}

  // Drawing
  // The view's own content, in its bounds coordinates, above the background and below subviews.
  virtual void drawRect(CGContext& context, CGRect rect) const {}
  // This view and its subviews, in the superview's coordinates.
  void drawHierarchy(CGContext& context) const;
  // This view and its subviews with the view's own top-left corner at the context's origin (what
  // a picture of the view shows).
  void renderInContext(CGContext& context) const;

  // Animations apply their end state at once and report completion as finished.
  static void animateWithDuration_animations_completion(double duration, const std::function<void()>& animations,
                                                        const std::function<void(bool)>& completion = {});
  static void animateWithDuration_animations(double duration, const std::function<void()>& animations);
  // With a delay the end state comes after the delay on the main queue (so on the test clock).
  static void animateWithDuration_delay_animations_completion(double duration, double delay,
                                                              std::function<void()> animations,
                                                              std::function<void(bool)> completion = {});

  // Editing: the first responder in this view or below gives up focus; with force its delegate
  // cannot keep it. True when nothing inside is editing afterwards.
  bool endEditing(bool force);
  static bool isForcingEndEditing();

  // Responder chain: the owning view controller, else the superview.
  UIResponder* nextResponder() const override;
  UIViewController* owningViewController() const { return viewController_; }
  void setOwningViewController(UIViewController* controller) { viewController_ = controller; }

 protected:
  virtual void willMoveToSuperview(UIView* newSuperview) {}
  virtual void didMoveToSuperview() {}
  virtual void didAddSubview(UIView* subview) {}
  virtual void willRemoveSubview(UIView* subview) {}
  virtual void didMoveToWindow() {}

 private:
  UIView* firstResponderWithin() const;
  void attach(const Ptr& view, size_t index);
  void detachFromSuperview();
  void notifyWindowChanged();
  void resizeSubviews(CGSize oldSize);
  // Maps from this view's bounds coordinates to the window's coordinates.
  CGAffineTransform transformToRoot() const;
  CGAffineTransform transformToSuperview() const;

  CGRect frame_;
  CGPoint boundsOrigin_;
  CGAffineTransform transform_;
  UIView* superview_ = nullptr;
  std::vector<Ptr> subviews_;
  long tag_ = 0;
  std::optional<UIColor> backgroundColor_;
  std::optional<UIColor> tintColor_;
  CGFloat alpha_ = 1;
  bool hidden_ = false;
  bool opaque_ = true;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  bool autoresizesSubviews_ = true;
  unsigned autoresizingMask_ = UIViewAutoresizingNone;
  UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
  std::shared_ptr<CALayer> layer_ = std::make_shared<CALayer>();
  std::string accessibilityLabel_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
  UIViewController* viewController_ = nullptr;
};

}  // namespace oskit::ui
