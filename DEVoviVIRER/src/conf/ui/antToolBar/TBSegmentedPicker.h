/*
 * Declares a view that keeps the cell count, direction, spacing and picked index, and leaves the
 * look of the cells to a delegate. Without a delegate nothing is drawn, though taps still change
 * the picked index.
 */
#pragma once
// A row (or column) of equal cells drawn by the delegate; a tap picks the cell under the finger.
#include <cstddef>
#include <memory>

#include "DEVoviVIRER/src/conf/ui/antToolBar/TBSegmentedPickerDelegate.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIView.h"

class TBSegmentedPicker : public oskit::ui::UIView {
  OSKIT_CLASS(TBSegmentedPicker, oskit::ui::UIView)

 public:
  // The value of direction for a row; any other value lays the cells out as a column.
  static constexpr size_t kSideBySide = 0;

  TBSegmentedPicker();

  size_t numberOfCompnents() const { return numberOfCompnents_; }
  void setNumberOfCompnents(size_t count) { numberOfCompnents_ = count; }
  size_t pickedIndex() const { return pickedIndex_; }
  void setPickedIndex(size_t index);
  size_t direction() const { return direction_; }
  void setDirection(size_t direction) { direction_ = direction; }
  size_t space() const { return space_; }
  void setSpace(size_t points) { space_ = points; }
  std::shared_ptr<TBSegmentedPickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TBSegmentedPickerDelegate> delegate) { delegate_ = std::move(delegate); }

  oskit::ui::CGRect rectOfIndex(size_t index) const;
  // Points outside the picker are clamped to the first or last cell; an empty picker gives 0.
  size_t indexOfPoint(oskit::ui::CGPoint point) const;

  void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

 private:
  void handleTap(oskit::ui::UIGestureRecognizer& recognizer);

  std::shared_ptr<oskit::ui::UITapGestureRecognizer> tapGestureRecognizer_;
  size_t numberOfCompnents_ = 0;
  size_t pickedIndex_ = 0;
  size_t direction_ = kSideBySide;
  // Weak, so the picker doesn't keep its delegate alive.
  std::weak_ptr<TBSegmentedPickerDelegate> delegate_;
  // Gap in points before, between and after the cells of a row; a column ignores it.
  size_t space_ = 0;
};
