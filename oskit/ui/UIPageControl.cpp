/*
 * Keeps a page count and a current page and shows them as one small round subview per page.
 * Changing the count rebuilds the dots, changing the page or a tint only recolours them, and
 * layout centres the row in the bounds. A tap steps one page and reports a value change; setting
 * the page from code sends no event.
 */
#include "oskit/ui/UIPageControl.h"

#include <algorithm>

namespace oskit::ui {

UIPageControl::UIPageControl(CGRect frame) : UIControl(frame) { setOpaque(false); }

void UIPageControl::setNumberOfPages(long pages) {
  pages_ = std::max(0L, pages);
  // The inner max keeps the range valid with zero pages, since std::clamp needs low <= high. Going
  // from 5 pages to 3 while on page 4 moves the current page to 2.
  current_ = std::clamp(current_, 0L, std::max(0L, pages_ - 1));
  rebuildDots();
}

void UIPageControl::setCurrentPage(long page) {
  current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1));
  colourDots();
}

void UIPageControl::setHidesForSinglePage(bool on) {
  hidesForSinglePage_ = on;
  setHidden(on && pages_ <= 1);
}

void UIPageControl::setPageIndicatorTintColor(const UIColor& c) {
  pageTint_ = c;
  colourDots();
}

void UIPageControl::setCurrentPageIndicatorTintColor(const UIColor& c) {
  currentTint_ = c;
  colourDots();
}

void UIPageControl::rebuildDots() {
  // Walks a copy, because removing a dot changes the view's own list.
  for (auto& dot : std::vector<std::shared_ptr<UIView>>(subviews())) dot->removeFromSuperview();
  for (long i = 0; i < pages_; ++i) {
    auto dot = std::make_shared<UIView>(CGRectMake(0, 0, kDotSide, kDotSide));
    dot->layer().cornerRadius = kDotSide / 2;
    dot->setUserInteractionEnabled(false);
    addSubview(dot);
  }
  if (hidesForSinglePage_) setHidden(pages_ <= 1);
  colourDots();
  setNeedsLayout();
}

void UIPageControl::colourDots() {
  const auto& dots = subviews();
  for (size_t i = 0; i < dots.size(); ++i)
    dots[i]->setBackgroundColor(static_cast<long>(i) == current_ ? currentTint_ : pageTint_);
}

void UIPageControl::layoutSubviews() {
  CGFloat total = pages_ * kDotSide + std::max(0L, pages_ - 1) * kDotSpacing;
  // Three pages take 3 * 7 + 2 * 9 = 39 points, so the first dot starts 19.5 left of the middle.
  CGFloat x = bounds().midX() - total / 2;
  for (auto& dot : subviews()) {
    dot->setFrame({{x, bounds().midY() - kDotSide / 2}, dot->frame().size});
    x += kDotSide + kDotSpacing;
  }
}

bool UIPageControl::handleTap(CGPoint point) {
  if (!isEnabled() || pages_ == 0) return true;
  long before = current_;
  CGFloat total = pages_ * kDotSide + std::max(0L, pages_ - 1) * kDotSpacing;
  // Centre of the current dot; a tap exactly on it counts as a step back.
  CGFloat currentX = bounds().midX() - total / 2 + current_ * (kDotSide + kDotSpacing) + kDotSide / 2;
  setCurrentPage(point.x > currentX ? current_ + 1 : current_ - 1);
  // At either end the clamp leaves the page as it was, so no event goes out.
  if (current_ != before) sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

}  // namespace oskit::ui
