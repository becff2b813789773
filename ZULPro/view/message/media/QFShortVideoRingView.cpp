/*
 * Paints a progress arc over a transparent background and lets touches through to whatever lies
 * beneath.
 */
#include "ZULPro/view/message/media/QFShortVideoRingView.h"

#include <numbers>

#include "oskit/ui/CGContext.h"

using namespace oskit::ui;

QFShortVideoRingView::QFShortVideoRingView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void QFShortVideoRingView::drawRect(CGContext& context, CGRect) const
{
    // Nothing is drawn at zero, where the round caps could otherwise leave a dot.
    if (strokeEnd_ <= 0) return;
    CGRect b = bounds();
    double start = -std::numbers::pi / 2;
    context.setStrokeColor(UIColor::greenColor());
    context.setLineWidth(kLineWidth);
    context.setLineCap(CGLineCap::round);
    context.beginPath();
    // Angle 0 points right, so the start at minus a quarter turn is the top; a stroke end of 0.25
    // reaches the right-hand side. The radius gives up 2, half the line width, to keep the line
    // inside the bounds.
    context.addArc(b.midX(), b.midY(), b.size.width / 2 - 2, start, start + 2 * std::numbers::pi * strokeEnd_, false);
    context.strokePath();
}
