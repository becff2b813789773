#pragma once
// The offscreen bitmap behind an annotation layer: one pixel per view point, transparent, y
// growing downward like the view.
#include <memory>

#include "oskit/ui/CALayer.h"
#include "oskit/ui/CGContext.h"

// None when the layer's bounds, rounded to whole points, have no area.
std::unique_ptr<oskit::ui::CGContext> CreateLayerBitmapContext(const oskit::ui::CALayer& layer);

// Puts a snapshot of the bitmap into the layer (empty contents without a bitmap).
void PushBitmapToLayer(const oskit::ui::CGContext* bitmap, oskit::ui::CALayer& layer);

// A canvas on the pixel rows top to top + rows of a bitmap context, drawing in the bitmap's own
// coordinates. Workers drawing disjoint rows of one bitmap this way need neither a copy nor a
// lock; the bitmap is flushed before and marked dirty after by the caller.
std::unique_ptr<oskit::ui::CGContext> CreateBitmapRowsContext(const oskit::ui::CGContext& bitmap, int top, int rows);

// Clears pixel rows top to top + rows of a bitmap context to transparent. The pixels are cleared
// directly, so that the drawing library never takes the bitmap for a clear one: a stroke then
// composites alike whether it is the first on its rows or not, and a page comes out the same
// however it was drawn (whole, in bands, over what stood, or row by row).
void ClearBitmapRows(oskit::ui::CGContext& bitmap, int top, int rows);
// The same for a bitmap context just made.
void ForgetBitmapIsClear(oskit::ui::CGContext& bitmap);
