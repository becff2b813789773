#pragma once
// Draws the shown page's annotations into an offscreen bitmap, one pixel per view point, and
// pushes snapshots of it into the annotation layer. The local user's finger path is drawn
// segment by segment as it moves, shown at most once a frame while it moves, and sent as one
// record; received records are drawn whole. The bitmap remembers the records drawn onto it: a
// page drawn again draws only what changed, and an unchanged bitmap is not pushed again.
#include <optional>

#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationDelegate.h"
#include "ZAVudeRIV/src/conf/core/ant/view/DrawnStrokes.h"
#include "ZAVudeRIV/src/conf/core/ant/view/StrokeBandRenderer.h"
#include "ZAVudeRIV/src/conf/core/ant/view/annotation_step.h"
#include "oskit/ui/CGContext.h"

class AnnotationDelegateImpl : public AnnotationDelegate {
 public:
  AnnotationDelegateImpl();
  ~AnnotationDelegateImpl() override;

  void setParamOfType_color_width(int kind, uint32_t color, uint8_t width) override;
  void setParamOfTypeArrow() override;
  void initParam() override;
  int thisKind() const override { return eStrokeKind_; }
  uint32_t penColor() const override { return color_; }
  int penWidth() const override { return width_; }
  void touchBegin(oskit::ui::CGPoint point) override;
  void touchMovePrePoint_NewPoint(oskit::ui::CGPoint previous, oskit::ui::CGPoint point) override;
  void touchEndPrePoint_NewPoint(oskit::ui::CGPoint previous, oskit::ui::CGPoint point) override;
  void sendStroke() override;
  void clear() override { clearContent(); }
  void updateDisplayer() override;
  void clearPoints() override;
  bool addStroke(const CAntObjPdu* stroke) override;
  void redrawStrokes(const std::vector<std::shared_ptr<const CAntObjPdu>>& strokes) override;

  std::shared_ptr<oskit::ui::CALayer> displayer() const override { return displayer_; }
  void setDisplayer(std::shared_ptr<oskit::ui::CALayer> layer) override;
  void displayerBoundsDidChange(oskit::ui::CGSize oldSize, oskit::ui::CGSize newSize) override;
  std::shared_ptr<oskit::ui::UIImage> image() const override { return image_; }
  void setImage(std::shared_ptr<oskit::ui::UIImage> image) override;
  const OutputBlock& outputBlock() const override { return outputBlock_; }
  void setOutputBlock(OutputBlock block) override { outputBlock_ = std::move(block); }
  double bgScale() const override { return bgScale_; }
  // Records drawn at another scale are drawn again.
  void setBgScale(double scale) override;

  void clearContent();
  // The bitmap, for its pixels: drawing goes through this object, which keeps track of what it holds.
  oskit::ui::CGContext* annotationContext() const { return annotationContext_.get(); }
  const std::optional<oskit::ui::UIColor>& annotationColor() const { return annotationColor_; }
  void setAnnotationColor(std::optional<oskit::ui::UIColor> color) { annotationColor_ = std::move(color); }
  // Strokes the current path; the width is in view points before the drawing scale.
  void strokeWithColor_width(const oskit::ui::UIColor& color, double width);
  // Clears a band of the given width from the step's start to its end.
  void clearWithStep_width(const annotation_step& step, double width);
  // The two below, like the two above, draw what no record describes.
  void drawText_inRect_withSize_color(const std::string& text, oskit::ui::CGRect rect, double fontSize,
                                      const oskit::ui::UIColor& color);
  void drawImage_atPoint(const oskit::ui::UIImage* picture, oskit::ui::CGPoint point);

 private:
  void setAnnotationContext(std::unique_ptr<oskit::ui::CGContext> context);
  CPointTrack pagePoint(oskit::ui::CGPoint viewPoint) const;
  oskit::ui::CGPoint viewPoint(int32_t x, int32_t y) const;
  void drawSegment(oskit::ui::CGPoint from, oskit::ui::CGPoint to);
  // A snapshot copies the whole bitmap: a moving finger's segments are shown together, once a frame.
  void updateDisplayerWithinFrame();
  // Whether drawing the received stroke stays within a bound of work (strokes from the wire).
  bool isAffordable(const CAntObjPdu& stroke) const;
  bool isDrawable(const CAntObjPdu* stroke) const;
  void drawRecord(const CAntObjPdu& stroke);
  // The records onto a clear bitmap, respectively over what it holds.
  void drawWhole(const DrawnStrokes::Records& strokes);
  void drawOver(const DrawnStrokes::Records& strokes);
  // Clears the rows the removed records reached and draws the page's records there again; false
  // when the records' rows cannot be told (texts and arrows lay out text).
  bool redrawRowsOf(const DrawnStrokes::Records& removed, const DrawnStrokes::Records& strokes);
  // Pen, highlighter and eraser records, each pixel row range by a worker of its own.
  void drawRows(const DrawnStrokes::Records& strokes, const std::vector<std::pair<int, int>>& ranges, bool clear);
  // Extents are the strokes' top and bottom pixel rows.
  void drawBand(const DrawnStrokes::Records& strokes, const std::vector<std::pair<double, double>>& extents, int top,
                int rows, bool clear) const;
  unsigned drawingWorkers() const;
  bool drawsInBands(const DrawnStrokes::Records& strokes) const;
  // The bitmap's rows, one band a worker.
  std::vector<std::pair<int, int>> bandsOfBitmap() const;
  void drawReceivedText(const CAntObjPdu& stroke);
  void drawReceivedArrow(const CAntObjPdu& stroke);
  void drawText(const std::string& text, oskit::ui::CGRect rect, double fontSize, const oskit::ui::UIColor& color);
  void drawImage(const oskit::ui::UIImage* picture, oskit::ui::CGPoint point);
  // The bitmap no longer matches the layer's picture.
  void bitmapChanged() { pushed_ = false; }
  void finishStroke();

  std::optional<oskit::ui::UIColor> annotationColor_;
  std::unique_ptr<oskit::ui::CGContext> annotationContext_;
  CAntObjPdu::PointList pointArray_;
  int eStrokeKind_ = CAntObjPdu::kNoTool;
  uint32_t color_ = 0;
  int width_ = 0;
  CAntObjPdu antObjPdu_{CAntObjPdu::kPen};
  std::shared_ptr<oskit::ui::CALayer> displayer_;
  std::shared_ptr<oskit::ui::UIImage> image_;
  OutputBlock outputBlock_;
  double bgScale_ = 0;
  StrokeBandRenderer lineRenderer_;
  DrawnStrokes drawn_;
  // The layer shows the bitmap as it is.
  bool pushed_ = false;
};
