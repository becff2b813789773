#pragma once
// Dots for the pages of a paging view; each dot is a subview (so screens can dress them up).
#include "oskit/ui/UIControl.h"

namespace oskit::ui {

class UIPageControl : public UIControl {
  OSKIT_CLASS(UIPageControl, UIControl)

 public:
  static constexpr CGFloat kDotSide = 7;
  static constexpr CGFloat kDotSpacing = 9;

  explicit UIPageControl(CGRect frame = {});

  long numberOfPages() const { return pages_; }
  void setNumberOfPages(long pages);
  long currentPage() const { return current_; }
  virtual void setCurrentPage(long page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool on);
  const UIColor& pageIndicatorTintColor() const { return pageTint_; }
  void setPageIndicatorTintColor(const UIColor& c);
  const UIColor& currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(const UIColor& c);

  // A tap right of the current dot goes one page on, left of it one page back.
  bool handleTap(CGPoint point) override;
  void layoutSubviews() override;

 private:
  void rebuildDots();
  void colourDots();

  long pages_ = 0;
  long current_ = 0;
  bool hidesForSinglePage_ = false;
  UIColor pageTint_ = UIColor::colorWithWhite_alpha(1, 0.5);
  UIColor currentTint_ = UIColor::whiteColor();
};

}  // namespace oskit::ui
