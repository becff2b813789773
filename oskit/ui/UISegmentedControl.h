/*
 * Keeps the segment titles in a vector and the choice as a signed index, so that "nothing
 * selected" fits in the same field.
 */
#pragma once
// A row of titled segments; a tap selects one and sends value-changed.
#include <string>
#include <vector>

#include "oskit/ui/UIControl.h"

namespace oskit::ui {

class UISegmentedControl : public UIControl {
  OSKIT_CLASS(UISegmentedControl, UIControl)

 public:
  // Compare the selected index with this before using it as a size_t, where -1 would become a huge
  // number.
  static constexpr long UISegmentedControlNoSegment = -1;

  explicit UISegmentedControl(std::vector<std::string> items, CGRect frame = {});

  size_t numberOfSegments() const { return items_.size(); }
  // An index past the last segment gives an empty string instead of failing.
  std::string titleForSegmentAtIndex(size_t index) const { return index < items_.size() ? items_[index] : ""; }
  void setTitle_forSegmentAtIndex(std::string title, size_t index);
  void insertSegmentWithTitle_atIndex(std::string title, size_t index);
  void removeAllSegments();
  long selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(long index);
  CGRect frameForSegmentAtIndex(size_t index) const;

  std::string displayedText() const override;
  bool handleTap(CGPoint point) override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  std::vector<std::string> items_;
  long selected_ = UISegmentedControlNoSegment;
};

}  // namespace oskit::ui
