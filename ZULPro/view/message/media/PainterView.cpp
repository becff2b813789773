/*
 * Turns touches into strokes and paints them. A touch that begins opens a stroke, moves add points
 * to the newest one, and each change to what is visible asks for a redraw, which repaints the
 * whole list.
 */
#include "ZULPro/view/message/media/PainterView.h"

#include "oskit/ui/CGContext.h"

using namespace oskit::ui;

// Brush width and colour are copied into the stroke here, so changing the brush later affects only
// strokes begun afterwards.
void PainterView::touchesBegan_withEvent(const std::vector<UITouch>&, const UIEvent&)
{
    if (painterModel_ != kDrawingModel) return;
    // Where the finger came down is not a point of the stroke: only moved positions are.
    linesArray_.push_back({brushWidth_, brushColor_, {}});
}

void PainterView::touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent&)
{
    // The list can be empty here if the strokes were removed while the finger was down, and back()
    // needs an element.
    if (painterModel_ != kDrawingModel || touches.empty() || linesArray_.empty()) return;
    linesArray_.back().pointArray.push_back(touches.front().locationInView(this));
    setNeedsDisplay();
}

void PainterView::drawRect(CGContext& context, CGRect) const
{
    for (const auto& stroke : linesArray_) {
        context.setLineWidth(static_cast<float>(stroke.brushWidth));
        context.setStrokeColor(stroke.brushColor);
        context.beginPath();
        // Joins each point to the one before: three points give two segments. A stroke with fewer
        // than two points adds nothing, hence the empty-path check before stroking.
        for (size_t i = 1; i < stroke.pointArray.size(); ++i) {
            context.moveToPoint(stroke.pointArray[i - 1].x, stroke.pointArray[i - 1].y);
            context.addLineToPoint(stroke.pointArray[i].x, stroke.pointArray[i].y);
        }
        if (!context.isPathEmpty()) context.strokePath();
    }
}

void PainterView::removeLastLine()
{
    if (linesArray_.empty()) return;
    linesArray_.pop_back();
    setNeedsDisplay();
}

void PainterView::removeAllLines()
{
    linesArray_.clear();
    setNeedsDisplay();
}
