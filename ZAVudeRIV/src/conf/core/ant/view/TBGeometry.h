#pragma once
// Geometry helpers of the annotation views. Sizes and rectangles are compared after rounding to
// whole points, so that sub-point changes do not remake bitmaps or zoom limits.
#include "oskit/ui/CGGeometry.h"

bool TBSizeEqualRounded(oskit::ui::CGSize a, oskit::ui::CGSize b);
bool TBPointEqualRounded(oskit::ui::CGPoint a, oskit::ui::CGPoint b);
bool TBRectEqualRounded(const oskit::ui::CGRect& a, const oskit::ui::CGRect& b);
// Scales the rectangle by the factor about the fractional point (fx, fy); (0, 0) scales about the origin.
oskit::ui::CGRect TBRectScale(const oskit::ui::CGRect& rect, double factor, double fx, double fy);
