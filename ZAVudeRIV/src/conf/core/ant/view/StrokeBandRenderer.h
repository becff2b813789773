#pragma once
// Draws received pen, highlighter and eraser records into a canvas: the annotation bitmap itself,
// or one horizontal band of it when a whole page is drawn by several workers at once.
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/view/annotation_step.h"
#include "oskit/ui/CGContext.h"

class StrokeBandRenderer {
 public:
  explicit StrokeBandRenderer(double bgScale = 0) : bgScale_(bgScale) {}
  void setBgScale(double scale) { bgScale_ = scale; }

  // The whole record is one path, stroked once: a translucent stroke does not darken where it
  // crosses itself.
  void drawLine(oskit::ui::CGContext& canvas, const CAntObjPdu& stroke);
  void drawEraser(oskit::ui::CGContext& canvas, const CAntObjPdu& stroke);
  // The view rows the record can touch: its points widened by its width.
  void verticalExtent(const CAntObjPdu& stroke, double& top, double& bottom) const;

  // Clears a band of the width from the step's start to its end (transparent pixels).
  static void clearBand(oskit::ui::CGContext& canvas, const annotation_step& step, double width);
  // Strokes the current path with round caps and joins; the width in points before the drawing scale.
  static void strokePath(oskit::ui::CGContext& canvas, const oskit::ui::UIColor& colour, double width, double bgScale);

 private:
  oskit::ui::CGPoint viewPoint(const CPointTrack& point) const;

  double bgScale_;
};
