#pragma once
// A date picker: its date (seconds since 1970) stays within the optional minimum and maximum;
// turning the wheels (pickDate) sends value-changed.
#include <optional>

#include "oskit/ui/UIControl.h"

namespace oskit::ui {

enum class UIDatePickerMode { time, date, dateAndTime, countDownTimer };

class UIDatePicker : public UIControl {
  OSKIT_CLASS(UIDatePicker, UIControl)

 public:
  explicit UIDatePicker(CGRect frame = {}) : UIControl(frame) {}

  UIDatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(UIDatePickerMode mode) { mode_ = mode; }
  double date() const { return date_; }
  void setDate(double secondsSince1970) { date_ = clamped(secondsSince1970); }
  const std::optional<double>& minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<double> date);
  const std::optional<double>& maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<double> date);

  // The user's side: the wheels stop at a date; one outside the range springs back to its limit.
  void pickDate(double secondsSince1970);

 private:
  double clamped(double date) const;

  UIDatePickerMode mode_ = UIDatePickerMode::dateAndTime;
  double date_ = 0;
  std::optional<double> minimum_, maximum_;
};

}  // namespace oskit::ui
