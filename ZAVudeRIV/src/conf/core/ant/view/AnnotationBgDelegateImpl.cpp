/*
 * Keeps the placed whiteboard pictures in arrBg_ and their painting in bgContext_, and hands the
 * bitmap to the layer as a separate last step. Adding, moving or removing a picture updates the
 * list, then either paints the newcomer on top or wipes the bitmap and paints the list from front
 * to back. The bitmap is made once a layer is set; until then the list is still kept, while
 * drawing and refreshing do nothing. Resizing the layer swaps in another bitmap and leaves the
 * list alone.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationBgDelegateImpl.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "ZAVudeRIV/src/conf/core/ant/view/LayerBitmapContext.h"
#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"
#include "platform/network/RtLog.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIImage;

// Null stands for a picture that cannot be shown now, such as one with no path or a file that does
// not open. Callers skip it but keep its list entry, so a later repaint tries the file again.
static std::shared_ptr<UIImage> ReadBackgroundPicture(const std::string& path) {
  if (path.empty()) return nullptr;
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  UIImage::Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file.good() && !file.eof()) return nullptr;
  return UIImage::imageWithData(bytes);
}

// The pointer goes into arrBg_ and holds only until the list next grows, shrinks or is sorted.
CacheBgInfo* AnnotationBgDelegateImpl::findByKey(const std::string& key) {
  auto found = std::find_if(arrBg_.begin(), arrBg_.end(), [&](const CacheBgInfo& info) { return info.picKey == key; });
  return found == arrBg_.end() ? nullptr : &*found;
}

void AnnotationBgDelegateImpl::sortByTimeStamp() {
  std::stable_sort(arrBg_.begin(), arrBg_.end(),
                   [](const CacheBgInfo& a, const CacheBgInfo& b) { return a.paintsBefore(b); });
}

bool AnnotationBgDelegateImpl::addImageCacheKey_FilePath_Rect_TimeStamp(const std::string& key,
                                                                        const std::string& filePath, CGRect rect,
                                                                        int64_t timeStamp) {
  CacheBgInfo* known = findByKey(key);
  // A known key is updated in place, so adding it twice keeps one entry; this also completes an
  // entry that a move left without a file.
  if (known) {
    known->filePath = filePath;
    known->rcPos = rect;
    known->timeStamp = timeStamp;
  }
  // A picture older than the newest shown goes under it: everything is painted again.
  const bool repaint = !arrBg_.empty() && arrBg_.back().timeStamp > timeStamp;
  // repaint is settled before the insertion, because afterwards the last entry may be the new one.
  // With 30 as the last stamp, adding 20 gives true and adding 40 gives false.
  if (!known) {
    auto info = CacheBgInfo::initWithKey_WithRect_WithFilePath_WithTimeStamp(key, rect, filePath, timeStamp);
    if (repaint || arrBg_.empty()) arrBg_.push_back(std::move(info));
    else arrBg_.insert(arrBg_.end() - 1, std::move(info));
  }
  sortByTimeStamp();
  // The entry stays even without an area; repaintAll passes over it until a later call gives it
  // one.
  if (rect.isEmpty()) {
    RT_LOG_INFO("addImageCacheKey,rcPos.isEmpty()");
    return false;
  }
  if (repaint) {
    clearContent();
    repaintAll(false);
    updateBgDisplayer();
    return true;
  }
  auto picture = ReadBackgroundPicture(filePath);
  if (!picture) return false;
  drawImage_Rect(picture.get(), rect);
  updateBgDisplayer();
  return true;
}

bool AnnotationBgDelegateImpl::removeImageCacheKey_FilePath(const std::string& key, const std::string&) {
  auto found = std::find_if(arrBg_.begin(), arrBg_.end(), [&](const CacheBgInfo& info) { return info.picKey == key; });
  if (found == arrBg_.end()) return false;
  arrBg_.erase(found);
  // The bitmap holds the pictures already painted over each other, so one cannot be lifted out:
  // the rest are painted anew.
  clearContent();
  repaintAll(false);
  updateBgDisplayer();
  return true;
}

bool AnnotationBgDelegateImpl::modifyImageCacheKey_NewRect(const std::string& key, CGRect rect) {
  if (CacheBgInfo* known = findByKey(key)) {
    known->rcPos = rect;
    if (rect.isEmpty()) {
      RT_LOG_INFO("modifyImageCacheKey,rcPos.isEmpty()");
      return false;
    }
    clearContent();
    repaintAll(true);
    updateBgDisplayer();
    return true;
  }
  // The move came before the picture: keep the place for the add that completes it.
  auto info = CacheBgInfo::initWithKey_WithRect(key, rect);
  // The placeholder goes before the last entry, so back() still gives the stamp that the next add
  // compares with.
  if (arrBg_.empty()) arrBg_.push_back(std::move(info));
  else arrBg_.insert(arrBg_.end() - 1, std::move(info));
  RT_LOG_INFO("modifyImageCachePos,null == findInfo");
  return false;
}

// False means that the list was already empty and nothing was touched. The layer is not refreshed
// here; it shows the emptied bitmap after updateBgDisplayer.
bool AnnotationBgDelegateImpl::clear() {
  if (arrBg_.empty()) return false;
  arrBg_.clear();
  clearContent();
  return true;
}

void AnnotationBgDelegateImpl::repaintAll(bool logUndecodable) {
  for (const CacheBgInfo& info : arrBg_) {
    if (info.filePath.empty() || info.rcPos.isEmpty()) continue;
    auto picture = ReadBackgroundPicture(info.filePath);
    if (!picture) {
      if (logUndecodable) RT_LOG_INFO("AnnotationBgDelegateImpl image nil......." << info.filePath.c_str());
      continue;
    }
    drawImage_Rect(picture.get(), info.rcPos);
  }
}

void AnnotationBgDelegateImpl::clearContent() {
  if (!bgContext_) return;
  const CGSize size = bgContext_->size();
  bgContext_->clearRect({{0, 0}, size});
}

void AnnotationBgDelegateImpl::drawImage_Rect(const UIImage* picture, CGRect rect) {
  if (!picture || !bgContext_) return;
  bgContext_->drawImage_inRect(*picture, rect);
}

void AnnotationBgDelegateImpl::updateBgDisplayer() {
  if (!bgDisplayer_) return;
  PushBitmapToLayer(bgContext_.get(), *bgDisplayer_);
}

void AnnotationBgDelegateImpl::setBgLayerBackgroundColor(const oskit::ui::UIColor& color) {
  if (bgDisplayer_) bgDisplayer_->backgroundColor = color;
}

void AnnotationBgDelegateImpl::setBgDisplayer(std::shared_ptr<oskit::ui::CALayer> layer) {
  bgDisplayer_ = std::move(layer);
  // A later layer takes over the existing bitmap with its pictures; one is made only when there is
  // none.
  if (bgDisplayer_ && !bgContext_) setBgContext(CreateLayerBitmapContext(*bgDisplayer_));
}

void AnnotationBgDelegateImpl::bgDisplayerBoundsDidChange(CGSize oldSize, CGSize newSize) {
  if (!bgDisplayer_ || TBSizeEqualRounded(oldSize, newSize)) return;
  RT_LOG_INFO("AnnotationBgDelegateImpl " << static_cast<long>(oldSize.width) << "x" << static_cast<long>(oldSize.height)
                                          << " --> " << static_cast<long>(newSize.width) << "x"
                                          << static_cast<long>(newSize.height));
  // The pictures come back with the next repaint of the cache.
  setBgContext(CreateLayerBitmapContext(*bgDisplayer_));
}

void AnnotationBgDelegateImpl::setBgContext(std::unique_ptr<oskit::ui::CGContext> context) {
  if (context.get() != bgContext_.get()) {
    RT_LOG_INFO("AnnotationBgDelegateImpl::setBgContext " << static_cast<const void*>(bgContext_.get()) << " --> "
                                                          << static_cast<const void*>(context.get()));
  }
  bgContext_ = std::move(context);
}
