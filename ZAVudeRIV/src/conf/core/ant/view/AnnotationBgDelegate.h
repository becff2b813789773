#pragma once
// What the page view and the annotation context ask of the whiteboard background pictures.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/CALayer.h"
#include "oskit/ui/UIColor.h"

class AnnotationBgDelegate {
 public:
  virtual ~AnnotationBgDelegate() = default;
  // True when the layer was refreshed.
  virtual bool addImageCacheKey_FilePath_Rect_TimeStamp(const std::string& key, const std::string& filePath,
                                                        oskit::ui::CGRect rect, int64_t timeStamp) = 0;
  virtual bool removeImageCacheKey_FilePath(const std::string& key, const std::string& filePath) = 0;
  virtual bool modifyImageCacheKey_NewRect(const std::string& key, oskit::ui::CGRect rect) = 0;
  virtual bool clear() = 0;
  virtual void updateBgDisplayer() = 0;
  virtual void setBgLayerBackgroundColor(const oskit::ui::UIColor& color) = 0;
  virtual std::shared_ptr<oskit::ui::CALayer> bgDisplayer() const = 0;
  virtual void setBgDisplayer(std::shared_ptr<oskit::ui::CALayer> layer) = 0;
  // The layer's bounds changed (its owner sets them).
  virtual void bgDisplayerBoundsDidChange(oskit::ui::CGSize oldSize, oskit::ui::CGSize newSize) = 0;
};
