/*
 * Computes the cells' rectangles, has the delegate draw them and turns taps into a picked index. A
 * finished tap goes from handleTap through indexOfPoint to the delegate and then asks for a
 * redraw, in which drawRect hands out one clipped cell after another. Drawing and hit testing
 * share the cell count and direction, but only drawing takes the spacing into account.
 */
#include "DEVoviVIRER/src/conf/ui/antToolBar/TBSegmentedPicker.h"

#include <algorithm>
#include <cmath>

#include "oskit/ui/CGContext.h"

using oskit::ui::CGPoint;
using oskit::ui::CGRect;

TBSegmentedPicker::TBSegmentedPicker() {
  tapGestureRecognizer_ = std::make_shared<oskit::ui::UITapGestureRecognizer>(
      [this](oskit::ui::UIGestureRecognizer& recognizer) { handleTap(recognizer); });
  addGestureRecognizer(tapGestureRecognizer_);
}

// A change made in code redraws the picker but doesn't notify the delegate, unlike a tap.
void TBSegmentedPicker::setPickedIndex(size_t index) {
  if (index == pickedIndex_) return;
  pickedIndex_ = index;
  setNeedsDisplay();
}

CGRect TBSegmentedPicker::rectOfIndex(size_t index) const {
  // Counting at least one cell keeps the divisions below valid for an empty picker.
  const double n = static_cast<double>(std::max<size_t>(numberOfCompnents_, 1));
  const double w = bounds().size.width, h = bounds().size.height, i = static_cast<double>(index);
  if (direction_ != kSideBySide) return {{0, i * h / n}, {w, h / n}};
  const double gap = static_cast<double>(space_);
  // Gaps lie between the cells and at both ends: width 320, 3 cells and gap 5 give cells of (320 -
  // 20) / 3 = 100, the second starting at 110.
  const double cell = (w - (n + 1) * gap) / n;
  return {{gap * (i + 1) + i * cell, 0}, {cell, h}};
}

// Splits the picker into equal slices, so a tap in a gap also picks a cell: at width 320 with 3
// cells, x 107 gives index 1.
size_t TBSegmentedPicker::indexOfPoint(CGPoint point) const {
  if (numberOfCompnents_ == 0) return 0;
  const double n = static_cast<double>(numberOfCompnents_);
  const double along =
      direction_ == kSideBySide ? point.x / (bounds().size.width / n) : point.y / (bounds().size.height / n);
  // A finger on the far edge or outside still names a cell of the picker.
  if (!(along >= 0)) return 0;
  return std::min(static_cast<size_t>(std::floor(along)), numberOfCompnents_ - 1);
}

void TBSegmentedPicker::drawRect(oskit::ui::CGContext& context, CGRect) const {
  auto owner = delegate();
  if (!owner) return;
  auto& self = const_cast<TBSegmentedPicker&>(*this);
  for (size_t index = 0; index < numberOfCompnents_; ++index) {
    context.saveGState();
    // The clip would otherwise narrow further with each cell, hence the save and restore around
    // it.
    context.clipToRect(rectOfIndex(index));
    owner->picker_drawInContext_atIndex(self, context, index);
    context.restoreGState();
  }
}

void TBSegmentedPicker::handleTap(oskit::ui::UIGestureRecognizer& recognizer) {
  if (recognizer.state() != oskit::ui::UIGestureRecognizerState::ended || numberOfCompnents_ == 0) return;
  // Stored before the delegate is called, so a delegate that asks the picker sees the new index.
  // Tapping the picked cell again is reported too.
  pickedIndex_ = indexOfPoint(recognizer.locationInView(this));
  if (auto owner = delegate()) owner->picker_pickedIndex(*this, pickedIndex_);
  setNeedsDisplay();
}
