#pragma once
// Reading back what the annotation views drew.
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImage.h"

namespace antdrawing {

// The colour of one pixel of a bitmap context (unpremultiplied).
inline oskit::ui::UIColor PixelAt(const oskit::ui::CGContext& bitmap, int x, int y) {
  return bitmap.makeImage()->colorAtPixel(x, y);
}

inline bool IsClear(const oskit::ui::UIColor& colour) { return colour.alpha() < 0.01; }

inline int PaintedPixels(const oskit::ui::UIImage& picture) {
  int painted = 0;
  for (int y = 0; y < picture.pixelHeight(); ++y)
    for (int x = 0; x < picture.pixelWidth(); ++x)
      if (!IsClear(picture.colorAtPixel(x, y))) ++painted;
  return painted;
}

// Points in page units (twips): 15 to a view point at drawing scale 1.
inline CAntObjPdu Stroke(int32_t kind, uint32_t width, uint32_t colour,
                         std::initializer_list<std::pair<int32_t, int32_t>> viewPoints) {
  CAntObjPdu stroke(kind);
  stroke.SetWidth(width);
  stroke.SetColor(colour);
  CAntObjPdu::PointList points;
  for (auto [x, y] : viewPoints) points.push_back(CPointTrack{x * 15, y * 15, 0});
  stroke.SetPoints(points);
  return stroke;
}

}  // namespace antdrawing
