#pragma once
// Connects the annotation engine's events to the page on screen: follows the presenter's shown
// page, step and rectangle, loads that page's picture, strokes and whiteboard pictures, applies
// the stroke, clear-screen and picture events of the page on screen, and tells whether the
// local user may annotate.
#include <cstdint>
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/base/TBBackgroundImage.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_BGPICINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataBoardView.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

class ConfAntContext {
 public:
  // Answers of isAnnotateStatus.
  static constexpr int kAnnotateNotAllowed = 1;
  static constexpr int kAnnotateAllowed = 2;
  static constexpr int kAnnotateOnRequest = 3;

  // The context is not kept alive by this object.
  explicit ConfAntContext(ConferenceContext* context) : context_(context) {}

  bool antStatus() const { return antStatus_; }
  void setAntStatus(bool on) { antStatus_ = on; }
  std::shared_ptr<ShareDataBoardView> shareDataBoardView() const { return shareDataBoardView_.lock(); }
  void setShareDataBoardView(std::weak_ptr<ShareDataBoardView> board) { shareDataBoardView_ = std::move(board); }

  static bool isTheSameDoc_OldSyncInfo(const TBSYNCINFO& a, const TBSYNCINFO& b);
  static bool isTheSamePage_OldSyncInfo(const TBSYNCINFO& a, const TBSYNCINFO& b);
  static bool isTheSamePage_DocId_PageID_OldSyncInfo(int32_t module, int32_t docId, int32_t pageId,
                                                     const TBSYNCINFO& info);
  static bool isTheSameStep_DocId_PageID_Step_OldSyncInfo(int32_t module, int32_t docId, int32_t pageId, int8_t step,
                                                          const TBSYNCINFO& info);
  static bool isTheSameStep_OldSyncInfo(const TBSYNCINFO& a, const TBSYNCINFO& b);

  // 2 may annotate, 3 may ask to annotate the application share, 1 may not annotate.
  int isAnnotateStatus(bool aboutApplicationShare);

  void TbAntSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo);
  void TbAntSink_OnAntDocAdd_DocId(int32_t, int32_t) {}
  void TbAntSink_OnAntDocDel_DocId(int32_t, int32_t) {}
  void TbAntSink_OnAntPageAdd_DocId_PageId(int32_t, int32_t, int32_t) {}
  void TbAntSink_OnAntPageDel_DocId_PageId(int32_t, int32_t, int32_t) {}
  void TbAntSink_OnAntPageClearscreen_DocId_PageId(int32_t module, int32_t docId, int32_t pageId);
  void TbAntSink_OnAntStrokeAdd_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                    const CAntObjPdu* stroke);
  void TbAntSink_OnAntStrokeModify_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                       const CAntObjPdu* stroke);
  void TbAntSink_OnAntStrokeDel_DocId_PageId_Stroke(int32_t module, int32_t docId, int32_t pageId,
                                                    const CAntObjPdu* stroke);
  void TbAntSink_OnAntBgPicAdd_Data_DateLen_FilePath(const TBANTLIB_BGPICINFO& info, const char* data,
                                                     uint32_t length, const char* path);
  void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO&) {}
  void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture);
  void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture);
  void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture);
  void TbAntSink_OnAsAntStatusChanged() {}
  void TbAntSink_OnAsAntStartPlayVideo() {}
  void TbAntSink_OnAsAntStopPlayVideo() {}

  void showAntRect_OldSyncInfo_ASStatus(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo, bool annotatingShare);
  void onRecvSynchrInfoForAnt_OldSyncInfo(const TBSYNCINFO& newInfo, const TBSYNCINFO& oldInfo);
  // Draws the shown page's strokes again from the engine's.
  void redrawShownPage();
  // The drawing scale of a page of that size in points; a page larger than 1920 x 1080 is fitted
  // into it and the size shrinks with it. The size must have an area.
  static double fixBGSize(oskit::ui::CGSize& size);
  // The engine's page of the info, with its picture of the info's step and its size in points.
  CAntPage* PageFromSyncInfo_BackBG_ShowRect(const TBSYNCINFO& info, std::shared_ptr<TBBackgroundImage>* picture,
                                             oskit::ui::CGSize* size);

  // Twips to view points, as the page views count them.
  static double PointsOfTwips(int64_t twips);
  static oskit::ui::CGRect PointsOfTwips(const tagRECT& rect);

 private:
  TBSYNCINFO currentSyncInfo();
  bool isPageOnScreen(int32_t module, int32_t docId, int32_t pageId);
  TBShareDataView* pageView() const;
  void rebuildStrokes(int32_t module, int32_t docId, int32_t pageId);
  void drawStrokeOnScreen(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu* stroke);

  ConferenceContext* context_;
  bool antStatus_ = false;
  std::weak_ptr<ShareDataBoardView> shareDataBoardView_;
};
