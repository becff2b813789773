/*
 * Draws a row of equally wide titled segments and keeps track of the selected one. Drawing and
 * tapping both take their geometry from frameForSegmentAtIndex, so a tap hits the segment seen
 * there. Setting the index in code is silent; a tap that changes it sends the value-changed event.
 */
#include "oskit/ui/UISegmentedControl.h"

#include "oskit/ui/CGContext.h"
#include "oskit/ui/NSStringDrawing.h"

namespace oskit::ui {

namespace {
const UIFont kFont = UIFont::systemFontOfSize(13);
}

UISegmentedControl::UISegmentedControl(std::vector<std::string> items, CGRect frame)
    : UIControl(frame), items_(std::move(items)) {
  setOpaque(false);
  setTintColor(UIColor::colorWithRGBHex(0x007AFF));
}

void UISegmentedControl::setTitle_forSegmentAtIndex(std::string title, size_t index) {
  if (index < items_.size()) items_[index] = std::move(title);
}

void UISegmentedControl::insertSegmentWithTitle_atIndex(std::string title, size_t index) {
  // An index past the end appends: with two items, 9 becomes 2.
  items_.insert(items_.begin() + std::min(index, items_.size()), std::move(title));
}

void UISegmentedControl::removeAllSegments() {
  items_.clear();
  selected_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
  // An index outside the items clears the selection; with three items, both 3 and -1 do.
  selected_ = index >= 0 && static_cast<size_t>(index) < items_.size() ? index : UISegmentedControlNoSegment;
}

CGRect UISegmentedControl::frameForSegmentAtIndex(size_t index) const {
  // Also avoids dividing by zero. Three items in a width of 300 get 100 each.
  if (items_.empty()) return {};
  CGFloat w = bounds().size.width / items_.size();
  return {{w * index, 0}, {w, bounds().size.height}};
}

std::string UISegmentedControl::displayedText() const {
  std::string all;
  for (const auto& item : items_) all += (all.empty() ? "" : " ") + item;
  return all;
}

bool UISegmentedControl::handleTap(CGPoint point) {
  // A disabled control still consumes the tap.
  if (!isEnabled()) return true;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!frameForSegmentAtIndex(i).contains(point)) continue;
    if (static_cast<long>(i) != selected_) {
      // Stored before the event goes out, so handlers read the new index.
      selected_ = static_cast<long>(i);
      sendActionsForControlEvents(UIControlEventValueChanged);
    }
    break;
  }
  return true;
}

void UISegmentedControl::drawRect(CGContext& context, CGRect rect) const {
  UIColor tint = tintColor().value_or(UIColor::blueColor());
  context.setStrokeColor(tint);
  context.setLineWidth(1);
  context.beginPath();
  // A stroke is centred on its path, so the half-point inset keeps the one-point line inside the
  // rectangle.
  context.addRoundedRect(rect.insetBy(0.5, 0.5), 4);
  context.strokePath();
  for (size_t i = 0; i < items_.size(); ++i) {
    CGRect segment = frameForSegmentAtIndex(i);
    bool selected = static_cast<long>(i) == selected_;
    if (selected) {
      context.setFillColor(tint);
      context.fillRect(segment.insetBy(1, 1));
    }
    CGSize text = NSStringDrawing::sizeWithFont(items_[i], kFont);
    // Centres the title: 40 wide in a segment of 100, it starts 30 from the segment's left edge.
    context.drawText_atPoint(items_[i], {segment.midX() - text.width / 2, segment.midY() - text.height / 2}, kFont,
                             selected ? UIColor::whiteColor() : tint);
  }
}

}  // namespace oskit::ui
