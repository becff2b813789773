/*
 * Keeps the shared page on screen in step with synchronisation records and with the annotation
 * engine's events. A new record goes through showAntRect, which sets picture, size, scale and
 * visible rectangle, and then reloads strokes and placed pictures if the step changed. Stroke and
 * picture events are compared with the current record and dropped when they concern another page.
 * Engine sizes arrive in twips and become points, and shared pages beyond 1920 by 1080 are shrunk
 * to fit. The board is held weakly, so once it is gone these updates do nothing.
 */
#include "ZAVudeRIV/src/conf/core/ant/module/ConfAntContext.h"

#include <fstream>
#include <iterator>

#include "ZAVudeRIV/src/conf/core/ant/view/CGRectForContentMode.h"
#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"
#include "platform/network/RtLog.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;

namespace {

constexpr int8_t kSyncWhiteboard = 2;
constexpr int8_t kSyncApplicationShare = 3;
constexpr int8_t kSyncDocumentShare = 4;
// In points: the largest size a shared page is shown at, and the fixed size of a whiteboard.
constexpr double kStandardPageWidth = 1920;
constexpr double kStandardPageHeight = 1080;
// Bit of the local user's permission word that lets them annotate.
constexpr uint32_t kAnnotatePermission = 4;

// The step and the show rectangle of a synchronisation record.
int8_t StepOfSync(const TBSYNCINFO& info) { return info.byValue1; }
tagRECT ShowRectOfSync(const TBSYNCINFO& info) { return {info.nValue2, info.nValue3, info.nValue4, info.nValue5}; }
// Only a zero width or height counts as no area; a rectangle whose right edge lies left of its
// left edge still passes.
bool ShowRectHasArea(const tagRECT& rect) { return rect.right != rect.left && rect.bottom != rect.top; }

// Empty only when the file cannot be opened. An empty file gives zero bytes and is left to the
// image decoder.
std::optional<oskit::ui::UIImage::Bytes> ReadPictureFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  oskit::ui::UIImage::Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return bytes;
}

}  // namespace

// 15 twips make one point, so 28800 twips give 1920 points.
double ConfAntContext::PointsOfTwips(int64_t twips) { return static_cast<double>(static_cast<float>(twips) / 15.0f); }

CGRect ConfAntContext::PointsOfTwips(const tagRECT& rect) {
  // Widening to 64 bits before subtracting keeps edges that lie far apart from overflowing the
  // difference.
  return {{PointsOfTwips(rect.left), PointsOfTwips(rect.top)},
          {PointsOfTwips(int64_t{rect.right} - rect.left), PointsOfTwips(int64_t{rect.bottom} - rect.top)}};
}

// A document id counts only together with its module type: the same id under two modules means two
// documents.
bool ConfAntContext::isTheSameDoc_OldSyncInfo(const TBSYNCINFO& a, const TBSYNCINFO& b) {
  return a.nModuleType == b.nModuleType && a.nDocId == b.nDocId;
}

bool ConfAntContext::isTheSamePage_OldSyncInfo(const TBSYNCINFO& a, const TBSYNCINFO& b) {
  return isTheSameDoc_OldSyncInfo(a, b) && a.nPageId == b.nPageId;
}

bool ConfAntContext::isTheSamePage_DocId_PageID_OldSyncInfo(int32_t module, int32_t docId, int32_t pageId,
                                                            const TBSYNCINFO& info) {
  return module == info.nModuleType && docId == info.nDocId && pageId == info.nPageId;
}

bool ConfAntContext::isTheSameStep_DocId_PageID_Step_OldSyncInfo(int32_t module, int32_t docId, int32_t pageId,
                                                                 int8_t step, const TBSYNCINFO& info) {
  return isTheSamePage_DocId_PageID_OldSyncInfo(module, docId, pageId, info) && step == StepOfSync(info);
}

// The show rectangle is not compared, so a record that only moves the visible part is the same
// step. showAntRect relies on this to tell scrolling from a page turn.
bool ConfAntContext::isTheSameStep_OldSyncInfo(const TBSYNCINFO& a, const TBSYNCINFO& b) {
  return isTheSameStep_DocId_PageID_Step_OldSyncInfo(a.nModuleType, a.nDocId, a.nPageId, StepOfSync(a), b);
}

// No conference counts as no permission. The test looks at one bit: permission word 6 has it, 3
// does not. For an application share, a permitted user still gets the on-request answer while
// antStatus_ is off.
int ConfAntContext::isAnnotateStatus(bool aboutApplicationShare) {
  ITbConfBusiness* conference = context_ ? context_->getConfBsl() : nullptr;
  const bool permitted = conference && (conference->GetMyPermission() & kAnnotatePermission) != 0;
  if (permitted && aboutApplicationShare) return antStatus_ ? kAnnotateAllowed : kAnnotateOnRequest;
  return permitted ? kAnnotateAllowed : kAnnotateNotAllowed;
}

TBSYNCINFO ConfAntContext::currentSyncInfo() { return context_ ? context_->mySyncInfo() : TBSYNCINFO{}; }

bool ConfAntContext::isPageOnScreen(int32_t module, int32_t docId, int32_t pageId) {
  return isTheSamePage_DocId_PageID_OldSyncInfo(module, docId, pageId, currentSyncInfo());
}

// The pointer does not own the view and is null when the board is gone. Fetch it anew for each
// event rather than keeping it.
TBShareDataView* ConfAntContext::pageView() const {
  auto board = shareDataBoardView_.lock();
  return board ? board->currentView().get() : nullptr;
}

void ConfAntContext::TbAntSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo) {
  showAntRect_OldSyncInfo_ASStatus(newInfo, oldInfo, antStatus_);
}

// A clear for a page that is not shown needs no work here, because a page's strokes are fetched
// from the engine again when it comes on screen.
void ConfAntContext::TbAntSink_OnAntPageClearscreen_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) {
  TBShareDataView* view = pageView();
  if (!view || !isPageOnScreen(module, docId, pageId)) return;
  view->annotationDelegate()->clear();
  view->annotationDelegate()->updateDisplayer();
  view->setClearScreen(true);
}

// Serves both added and modified strokes. The display is refreshed only when addStroke reports
// true.
void ConfAntContext::drawStrokeOnScreen(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu* stroke) {
  TBShareDataView* view = pageView();
  if (!view || !isPageOnScreen(module, docId, pageId)) return;
  if (TBSizeEqualRounded(view->size(), {0, 0})) return;  // no page shown yet
  if (view->annotationDelegate()->addStroke(stroke)) view->annotationDelegate()->updateDisplayer();
}

void ConfAntContext::TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                                 const CAntObjPdu* stroke) {
  drawStrokeOnScreen(module, docId, pageId, stroke);
}

void ConfAntContext::TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                                    const CAntObjPdu* stroke) {
  drawStrokeOnScreen(module, docId, pageId, stroke);
}

// The deleted stroke itself is not used: the whole page is redrawn from the engine's current list.
void ConfAntContext::TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                                 const CAntObjPdu*) {
  TBShareDataView* view = pageView();
  if (!view || !isPageOnScreen(module, docId, pageId)) return;
  if (TBSizeEqualRounded(view->size(), {0, 0})) return;
  rebuildStrokes(module, docId, pageId);
}

// Draws the strokes of whatever page it is given, without checking that this page is on screen;
// callers must make sure of that. Without a context the list is empty, so the redraw gets no
// strokes.
void ConfAntContext::rebuildStrokes(int32_t module, int32_t docId, int32_t pageId) {
  TBShareDataView* view = pageView();
  if (!view) return;
  // A copy: the engine may change the page meanwhile on the data exchange's thread.
  const auto strokes = context_ ? context_->pageStrokesWithModule_DocId_PageId(module, docId, pageId)
                                : std::vector<std::shared_ptr<const CAntObjPdu>>();
  view->annotationDelegate()->redrawStrokes(strokes);
  view->annotationDelegate()->updateDisplayer();
}

void ConfAntContext::redrawShownPage() {
  const TBSYNCINFO shown = currentSyncInfo();
  rebuildStrokes(shown.nModuleType, shown.nDocId, shown.nPageId);
}

// Puts a page's background picture into the view when it arrives on its own, after the record that
// turned to the page. The step must match as well as the page, since a page can have a different
// picture for each step. All checks come before the first change to the view, so a refused picture
// leaves it as it was.
void ConfAntContext::TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(const TBANTLIB_BGPICINFO& info, const char* data,
                                                                  uint32_t length, const char*) {
  TBShareDataView* view = pageView();
  auto board = shareDataBoardView_.lock();
  if (!view || !board) return;
  const TBSYNCINFO current = currentSyncInfo();
  if (!isTheSameStep_DocId_PageID_Step_OldSyncInfo(info.nModuleType, info.nDocId, info.nPageId, info.nStepId,
                                                   current)) {
    RT_LOG_ERROR("ConfAntContext::TbAntSink_OnAntBgPicAdd,not isTheSameStep ");
    return;
  }
  if (!data) {
    RT_LOG_ERROR("ConfAntContext::TbAntSink_OnAntBgPicAdd, imgData == nil");
    return;
  }
  const oskit::ui::UIImage::Bytes bytes(data, data + length);
  auto picture = TBBackgroundImage::imageWithData(&bytes);
  if (!picture) {
    RT_LOG_ERROR("ConfAntContext::TbAntSink_OnAntBgPicAdd, image == nil");
    return;
  }
  CGSize page{PointsOfTwips(info.nWidth), PointsOfTwips(info.nHeight)};
  // A page without an area cannot be fitted or shown: its picture waits for a page that has one.
  if (page.width <= 0 || page.height <= 0) {
    RT_LOG_ERROR("ConfAntContext::TbAntSink_OnAntBgPicAdd, page size " << info.nWidth << "x" << info.nHeight);
    return;
  }
  // Must come before fixBGSize, which shrinks page in place. The scale relates the picture to the
  // full page: a 1920-wide picture on a 3840-point page gets 2.
  picture->setBackgroundScale(page.width / picture->size().width);
  // From here on page holds the fitted size, and the show rectangle needs the same scale. A 3840
  // by 2160 page becomes 1920 by 1080 with scale 0.5, so a visible part 3840 by 1080 becomes 1920
  // by 540.
  const double scale = fixBGSize(page);
  const tagRECT shown = ShowRectOfSync(current);
  const CGRect rect = ShowRectHasArea(shown) ? TBRectScale(PointsOfTwips(shown), scale, 0, 0) : CGRect{};
  view->setScale(scale);
  view->setImage(picture);
  view->setSize(page);
  board->setContentRect(rect);
  // Strokes that came while the view had no size were skipped by drawStrokeOnScreen, so they are
  // drawn now that the size is set.
  rebuildStrokes(info.nModuleType, info.nDocId, info.nPageId);
}

// Placed pictures belong to a page, not to a step, so only the page is compared here.
void ConfAntContext::TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) {
  TBShareDataView* view = pageView();
  if (!view || !isPageOnScreen(picture.nModuleType, picture.nDocId, picture.nPageId)) return;
  view->bgDelegate()->addImageCacheKey_FilePath_Rect_TimeStamp(picture.key, picture.filePath,
                                                              PointsOfTwips(picture.rect), picture.nTime);
}

void ConfAntContext::TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) {
  TBShareDataView* view = pageView();
  if (!view || !isPageOnScreen(picture.nModuleType, picture.nDocId, picture.nPageId)) return;
  view->bgDelegate()->modifyImageCacheKey_NewRect(picture.key, PointsOfTwips(picture.rect));
}

void ConfAntContext::TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) {
  TBShareDataView* view = pageView();
  if (!view || !isPageOnScreen(picture.nModuleType, picture.nDocId, picture.nPageId)) return;
  view->bgDelegate()->removeImageCacheKey_FilePath(picture.key, picture.filePath);
}

// Shrinks size in place to fit the standard page, keeping its proportions, and returns the factor;
// it never enlarges. A 2400 by 1080 page becomes 1920 by 864 with factor 0.8, while 800 by 600
// stays with factor 1. The width must be above zero because the factor divides by it; callers
// check that first.
double ConfAntContext::fixBGSize(CGSize& size) {
  if (size.width <= kStandardPageWidth && size.height <= kStandardPageHeight) return 1;
  const CGRect fitted =
      CGRectForContentMode(kContentModeAspectFit, {kStandardPageWidth, kStandardPageHeight}, size);
  const double scale = fitted.size.width / size.width;
  size = fitted.size;
  return scale;
}

// Looks up the page of a record; picture and size may be null when not wanted. If the page or its
// information cannot be had, it returns null and leaves both outputs untouched, so callers should
// initialise them.
CAntPage* ConfAntContext::PageFromSyncInfo_BackBG_ShowRect(const TBSYNCINFO& info,
                                                           std::shared_ptr<TBBackgroundImage>* picture,
                                                           CGSize* size) {
  CAntPage* page =
      context_ ? context_->pageHandleByPageIdWithModule_DocId_PageId(info.nModuleType, info.nDocId, info.nPageId)
               : nullptr;
  if (!page) {
    RT_LOG_ERROR("ConfAntContext::PageFromSyncInfo_BackBG_ShowRect,if (!page)");
    return nullptr;
  }
  TBANTLIB_PAGEINFO pageInfo;
  // A nonzero return means failure.
  if (context_->pageInfoByHandle_PageInfo(page, &pageInfo)) {
    RT_LOG_ERROR("ConfAntContext::PageFromSyncInfo_BackBG_ShowRect,if (_antBsl->GetPageInfoByHandle(page, &pageInfo))");
    return nullptr;
  }
  if (size) *size = {PointsOfTwips(pageInfo.nWidth), PointsOfTwips(pageInfo.nHeight)};
  if (picture) {
    *picture = nullptr;
    // A failure in this chain is only logged: the page and its size are still returned, with a
    // null picture. The bytes declared in one condition stay alive for the branches after it.
    const std::optional<std::string> path = context_->pageBgPicByStepId_StepId(page, StepOfSync(info));
    if (!path || path->empty()) {
      RT_LOG_ERROR("ConfAntContext::PageFromSyncInfo_BackBG_ShowRect, if ([nsBGPath length] <= 0)");
    } else if (auto bytes = ReadPictureFile(*path); !bytes) {
      RT_LOG_ERROR("ConfAntContext::PageFromSyncInfo_BackBG_ShowRect,if (!data)");
    } else if (*picture = TBBackgroundImage::imageWithData(&*bytes); !*picture) {
      RT_LOG_ERROR("ConfAntContext::PageFromSyncInfo_BackBG_ShowRect,if (!pImage)");
    }
  }
  return page;
}

// Applies a record in a fixed order: picture, geometry, then strokes and placed pictures. The
// geometry must be in place first, because the content is loaded for the page as it is now shown.
void ConfAntContext::showAntRect_OldSyncInfo_ASStatus(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo,
                                                      bool annotatingShare) {
  TBShareDataView* view = pageView();
  auto board = shareDataBoardView_.lock();
  if (!view || !board) return;
  const int8_t module = newInfo.nModuleType;
  // An application share is treated as a page only while it is being annotated. Otherwise its
  // picture is cleared on a step change and size, scale and rectangle stay untouched.
  const bool pagedShare =
      module == kSyncDocumentShare || (module == kSyncApplicationShare && annotatingShare);
  const bool stepChanged = !isTheSameStep_OldSyncInfo(newInfo, oldInfo);
  CGSize page{0, 0};
  std::shared_ptr<TBBackgroundImage> picture;

  auto fitPictureToPage = [&] {
    // The width check guards the division. page is still the full, unshrunk size whenever this
    // runs.
    if (picture && picture->size().width > 0) picture->setBackgroundScale(page.width / picture->size().width);
  };
  if (stepChanged) {
    if (module == kSyncWhiteboard) {
      page = {kStandardPageWidth, kStandardPageHeight};
    } else if (pagedShare) {
      PageFromSyncInfo_BackBG_ShowRect(newInfo, &picture, &page);
      fitPictureToPage();
    }
    // Also runs with a null picture, so that the previous page's picture does not stay behind the
    // new page.
    view->setImage(picture);
  }

  const tagRECT shown = ShowRectOfSync(newInfo);
  double scale = 1;
  CGRect rect;
  if (module == kSyncWhiteboard) {
    // A whiteboard record without a usable rectangle shows the whole board.
    rect = ShowRectHasArea(shown) ? PointsOfTwips(shown) : CGRect{{0, 0}, {kStandardPageWidth, kStandardPageHeight}};
    page = {kStandardPageWidth, kStandardPageHeight};
  } else if (pagedShare) {
    if (stepChanged && picture) {
      fitPictureToPage();
    } else {
      // For an unchanged step the size comes from the picture already in the view. After a step
      // change whose picture could not be loaded, the view's image was just set to null, so the
      // page gets size 0 by 0 and scale 0. Strokes are then held back until
      // TbAntSink_OnAntBgPicAdd supplies the picture and the size.
      page = view->image() ? view->image()->backgroundSize() : CGSize{0, 0};
    }
    // fixBGSize divides by the width, so a page without an area bypasses it and takes scale 0.
    scale = page.width > 0 && page.height > 0 ? fixBGSize(page) : 0;
    if (ShowRectHasArea(shown)) {
      rect = TBRectScale(PointsOfTwips(shown), scale, 0, 0);
    } else {
      RT_LOG_ERROR("ConfAntContext::showAntRect,SYNC_MODULETYPE_DS,rect," << shown.left << "," << shown.right << ","
                                                                        << shown.top << "," << shown.bottom);
      rect = page.width > 0 ? CGRect{{0, 0}, page} : CGRect{};
    }
  }
  if (module == kSyncWhiteboard || pagedShare) {
    // Within one step only the scale and the visible rectangle are renewed; the page keeps its
    // size.
    if (stepChanged) view->setSize(page);
    view->setScale(scale);
    board->setContentRect(rect);
    view->setIsPageTurn(true);
  }
  onRecvSynchrInfoForAnt_OldSyncInfo(newInfo, oldInfo);
}

void ConfAntContext::onRecvSynchrInfoForAnt_OldSyncInfo(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo) {
  // Scrolling within a step ends here, which saves reloading all strokes and pictures for each
  // movement.
  if (isTheSameStep_OldSyncInfo(newInfo, oldInfo)) return;
  TBShareDataView* view = pageView();
  if (!view) return;
  rebuildStrokes(newInfo.nModuleType, newInfo.nDocId, newInfo.nPageId);
  AnnotationBgDelegate* pictures = view->bgDelegate();
  // A whiteboard has no page picture, as showAntRect gives it a null one, so it gets a white
  // ground; the other modules get a clear one.
  pictures->setBgLayerBackgroundColor(newInfo.nModuleType == kSyncWhiteboard ? oskit::ui::UIColor::whiteColor()
                                                                            : oskit::ui::UIColor::clearColor());
  // Clearing first drops the previous page's pictures. The new ones are then added together and
  // displayed by the single update at the end, which also runs when there is no context and the
  // page stays empty.
  pictures->clear();
  if (context_) {
    for (const TBANTLIB_WBBGPICINFO& picture :
         context_->pageWBBgPicsWithModule_DocId_PageId(newInfo.nModuleType, newInfo.nDocId, newInfo.nPageId)) {
      pictures->addImageCacheKey_FilePath_Rect_TimeStamp(picture.key, picture.filePath, PointsOfTwips(picture.rect),
                                                         picture.nTime);
    }
  }
  pictures->updateBgDisplayer();
}
