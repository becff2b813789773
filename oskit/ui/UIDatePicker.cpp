/*
 * Every change of date or limit passes through clamped, and only pickDate notifies.
 */
#include "oskit/ui/UIDatePicker.h"

#include <algorithm>

namespace oskit::ui {

void UIDatePicker::setMinimumDate(std::optional<double> date) {
  minimum_ = date;
  date_ = clamped(date_);
}

void UIDatePicker::setMaximumDate(std::optional<double> date) {
  maximum_ = date;
  date_ = clamped(date_);
}

void UIDatePicker::pickDate(double secondsSince1970) {
  if (!isEnabled()) return;
  auto keep = shared_from_this();
  date_ = clamped(secondsSince1970);
  sendActionsForControlEvents(UIControlEventValueChanged);
}

// The minimum is applied last, so it wins over a lower maximum: with minimum 100 and maximum 50,
// 70 becomes 100.
double UIDatePicker::clamped(double date) const {
  if (maximum_) date = std::min(date, *maximum_);
  if (minimum_) date = std::max(date, *minimum_);
  return date;
}

}  // namespace oskit::ui
