#pragma once
// What the page view, the annotation context and the annotation kit ask of the drawing engine
// of the shown page.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "oskit/ui/CALayer.h"
#include "oskit/ui/UIImage.h"

class AnnotationDelegate {
 public:
  // Called with 2 and the finished stroke; the record is refilled for the next stroke, so the
  // receiver must not keep its address.
  using OutputBlock = std::function<void(int, CAntObjPdu*)>;

  virtual ~AnnotationDelegate() = default;
  // The colour word is kept as given (alpha percentage in byte 3); width in view points.
  virtual void setParamOfType_color_width(int kind, uint32_t color, uint8_t width) = 0;
  virtual void setParamOfTypeArrow() = 0;
  virtual void initParam() = 0;
  virtual int thisKind() const = 0;
  virtual uint32_t penColor() const = 0;
  virtual int penWidth() const = 0;
  virtual void touchBegin(oskit::ui::CGPoint point) = 0;
  virtual void touchMovePrePoint_NewPoint(oskit::ui::CGPoint previous, oskit::ui::CGPoint point) = 0;
  virtual void touchEndPrePoint_NewPoint(oskit::ui::CGPoint previous, oskit::ui::CGPoint point) = 0;
  virtual void sendStroke() = 0;
  virtual void clear() = 0;
  virtual void updateDisplayer() = 0;
  // Sends the stroke being drawn and starts a new one.
  virtual void clearPoints() = 0;
  // Draws a received record into the bitmap; the caller refreshes the layer.
  virtual bool addStroke(const CAntObjPdu* stroke) = 0;
  // Clears the bitmap and draws the page's records in order, as addStroke one by one would;
  // the caller refreshes the layer. The records are kept: they never change.
  virtual void redrawStrokes(const std::vector<std::shared_ptr<const CAntObjPdu>>& strokes) = 0;

  virtual std::shared_ptr<oskit::ui::CALayer> displayer() const = 0;
  virtual void setDisplayer(std::shared_ptr<oskit::ui::CALayer> layer) = 0;
  // The display layer's bounds changed (its owner sets them).
  virtual void displayerBoundsDidChange(oskit::ui::CGSize oldSize, oskit::ui::CGSize newSize) = 0;
  virtual std::shared_ptr<oskit::ui::UIImage> image() const = 0;
  virtual void setImage(std::shared_ptr<oskit::ui::UIImage> image) = 0;
  virtual const OutputBlock& outputBlock() const = 0;
  virtual void setOutputBlock(OutputBlock block) = 0;
  virtual double bgScale() const = 0;
  virtual void setBgScale(double scale) = 0;
};
