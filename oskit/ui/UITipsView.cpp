/*
 * Builds, places, times out and draws a small rounded box centred over a container. Presenting
 * clears older tips, measures the label, sizes the box around it and, except for loading, queues a
 * delayed removal whose handle the tip keeps for cancelling. Sizing, layout and drawing share the
 * same padding and mark constants, so a change to one of these sums must be made in all three.
 */
#include "oskit/ui/UITipsView.h"

#include <cmath>

#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/CGContext.h"

namespace oskit::ui {

namespace {
constexpr CGFloat kMaxWidth = 200;
constexpr CGFloat kPadding = 14;
constexpr CGFloat kMarkSide = 32;
}  // namespace

UITipsView::UITipsView(UITipsKind kind, std::string text) : kind_(kind), label_(std::make_shared<UILabel>()) {
  setTag(kTag);
  setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.75));
  layer().cornerRadius = 8;
  label_->setText(std::move(text));
  label_->setTextColor(UIColor::whiteColor());
  label_->setFont(UIFont::systemFontOfSize(15));
  label_->setNumberOfLines(0);
  label_->setTextAlignment(NSTextAlignment::center);
  addSubview(label_);
  if (kind == UITipsKind::loading) {
    spinner_ = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::whiteLarge);
    spinner_->startAnimating();
    addSubview(spinner_);
  }
}

std::shared_ptr<UITipsView> UITipsView::presentInView(UIView& container, UITipsKind kind, const std::string& text,
                                                      double duration) {
  dismissInView(container);
  auto tip = std::make_shared<UITipsView>(kind, text);
  bool hasMark = kind != UITipsKind::message;
  CGSize textSize = tip->label_->sizeThatFits({kMaxWidth, 0});
  // Loading counts as marked, as the spinner takes the mark's place. Text 40 wide and 20 high
  // gives 80 + 28 = 108 by 20 + 28 + 40 = 88, or 68 by 48 for a message.
  CGFloat width = std::max(textSize.width, hasMark ? 80.0 : 0.0) + 2 * kPadding;
  CGFloat height = textSize.height + 2 * kPadding + (hasMark ? kMarkSide + 8 : 0);
  CGRect b = container.bounds();
  tip->setFrame({{b.midX() - width / 2, b.midY() - height / 2}, {width, height}});
  container.addSubview(tip);
  if (kind != UITipsKind::loading) {
    // Held weakly, so the queued call neither keeps a dismissed tip alive nor touches a destroyed
    // one.
    std::weak_ptr<UITipsView> weak = std::static_pointer_cast<UITipsView>(tip->shared_from_this());
    tip->hideCall_ = oskit::MainQueue::asyncAfter(static_cast<int64_t>(std::llround(duration * 1000)), [weak] {
      if (auto t = weak.lock()) t->removeFromSuperview();
    });
  }
  return tip;
}

// Looks at direct subviews only; a tip inside a nested view belongs to that view.
std::shared_ptr<UITipsView> UITipsView::currentInView(UIView& container) {
  for (auto& sub : container.subviews())
    if (auto tip = std::dynamic_pointer_cast<UITipsView>(sub)) return tip;
  return nullptr;
}

void UITipsView::dismissInView(UIView& container) {
  // Each pass must take the found tip out of the container, or the loop would not end. The local
  // pointer keeps the tip alive meanwhile.
  while (auto tip = currentInView(container)) {
    tip->hideCall_.cancel();
    tip->removeFromSuperview();
  }
}

void UITipsView::layoutSubviews() {
  CGRect b = bounds();
  CGFloat top = kPadding;
  if (kind_ != UITipsKind::message) {
    if (spinner_) spinner_->setCenter({b.midX(), top + kMarkSide / 2});
    top += kMarkSide + 8;
  }
  // In a box 88 high with a mark, top is 14 + 40 = 54, leaving 88 - 54 - 14 = 20, the measured
  // text height.
  label_->setFrame({{kPadding, top}, {b.size.width - 2 * kPadding, b.size.height - top - kPadding}});
}

void UITipsView::drawRect(CGContext& context, CGRect rect) const {
  if (kind_ != UITipsKind::success && kind_ != UITipsKind::failure) return;
  // The centre lies 14 + 16 = 30 below the top, where layoutSubviews centres the spinner, and the
  // radius is 14.
  CGFloat cx = rect.midX(), cy = rect.minY() + kPadding + kMarkSide / 2, r = kMarkSide / 2 - 2;
  context.setStrokeColor(UIColor::whiteColor());
  context.setLineWidth(3);
  context.setLineCap(CGLineCap::round);
  context.strokeEllipseInRect({{cx - r, cy - r}, {2 * r, 2 * r}});
  context.beginPath();
  if (kind_ == UITipsKind::success) {
    context.moveToPoint(cx - r / 2, cy);
    context.addLineToPoint(cx - r / 8, cy + r / 2.5);
    context.addLineToPoint(cx + r / 2, cy - r / 3);
  } else {
    context.moveToPoint(cx - r / 2.5, cy - r / 2.5);
    context.addLineToPoint(cx + r / 2.5, cy + r / 2.5);
    context.moveToPoint(cx + r / 2.5, cy - r / 2.5);
    context.addLineToPoint(cx - r / 2.5, cy + r / 2.5);
  }
  context.strokePath();
}

}  // namespace oskit::ui
