#pragma once
// Paints the whiteboard background pictures of the shown page, oldest first, into a bitmap shown
// in the background layer. Pictures are read from their files whenever they are painted, so none
// is kept decoded; only an older picture, a move or a removal repaints them all.
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationBgDelegate.h"
#include "ZAVudeRIV/src/conf/core/ant/view/CacheBgInfo.h"
#include "oskit/ui/CGContext.h"

class AnnotationBgDelegateImpl : public AnnotationBgDelegate {
 public:
  bool addImageCacheKey_FilePath_Rect_TimeStamp(const std::string& key, const std::string& filePath,
                                                oskit::ui::CGRect rect, int64_t timeStamp) override;
  bool removeImageCacheKey_FilePath(const std::string& key, const std::string& filePath) override;
  bool modifyImageCacheKey_NewRect(const std::string& key, oskit::ui::CGRect rect) override;
  bool clear() override;
  void updateBgDisplayer() override;
  void setBgLayerBackgroundColor(const oskit::ui::UIColor& color) override;
  std::shared_ptr<oskit::ui::CALayer> bgDisplayer() const override { return bgDisplayer_; }
  void setBgDisplayer(std::shared_ptr<oskit::ui::CALayer> layer) override;
  void bgDisplayerBoundsDidChange(oskit::ui::CGSize oldSize, oskit::ui::CGSize newSize) override;

  const std::vector<CacheBgInfo>& cachedPictures() const { return arrBg_; }
  oskit::ui::CGContext* bgContext() const { return bgContext_.get(); }
  void clearContent();
  // Draws the picture scaled into the rectangle; nothing for no picture.
  void drawImage_Rect(const oskit::ui::UIImage* picture, oskit::ui::CGRect rect);

 private:
  void setBgContext(std::unique_ptr<oskit::ui::CGContext> context);
  CacheBgInfo* findByKey(const std::string& key);
  void repaintAll(bool logUndecodable);
  void sortByTimeStamp();

  std::vector<CacheBgInfo> arrBg_;
  std::unique_ptr<oskit::ui::CGContext> bgContext_;
  std::shared_ptr<oskit::ui::CALayer> bgDisplayer_;
};
