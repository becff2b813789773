#pragma once
// The conference context of one meeting, as the annotation views reach it: the conference
// engine, the shown page, and the annotation engine's store of pages with their strokes and
// pictures. Page handles are the engine's own; the views only hand them back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_PAGEINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_WBBGPICINFO.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

class CAntPage;
class CAntThumbnail;
class CTBAntBusiness;

class ConferenceContext {
 public:
  virtual ~ConferenceContext() = default;

  virtual ITbConfBusiness* getConfBsl() = 0;
  // The page the local user is shown, with its view rectangle.
  virtual TBSYNCINFO mySyncInfo() = 0;

  // None when the engine lists no such document or the document has no such page.
  virtual CAntPage* pageHandleByPageIdWithModule_DocId_PageId(int32_t module, int32_t docId, int32_t pageId) = 0;
  // 0 after filling the record; 1 for a null handle or record.
  virtual int pageInfoByHandle_PageInfo(CAntPage* page, TBANTLIB_PAGEINFO* info) = 0;
  // The local file of the page's picture for the step; none for a null handle or no picture.
  virtual std::optional<std::string> pageBgPicByStepId_StepId(CAntPage* page, int8_t step) = 0;
  virtual uint32_t strokeCountWithPageHandle(CAntPage* page) = 0;
  // The engine's own record of the index-th stroke; none for a null handle.
  virtual const CAntObjPdu* strokeInfoWithPageHandle_Index_StrokeInfo(CAntPage* page, uint32_t index) = 0;
  virtual uint32_t pageWBBgPicCount(CAntPage* page) = 0;
  virtual const TBANTLIB_WBBGPICINFO* pageWBBgPicByIdx_Index(CAntPage* page, uint32_t index) = 0;

  // What the annotation kits ask besides. A context without an annotation engine answers as a
  // meeting that holds nothing: no engine, no items, and 1 (missing) for every operation.
  using ThumbnailList = std::vector<std::shared_ptr<CAntThumbnail>>;
  virtual CTBAntBusiness* antBsl() { return nullptr; }
  virtual void setMySyncInfo(const TBSYNCINFO&) {}
  // Publishes the record as the presenter's shown page of the meeting.
  virtual void ConfSetSyncInfo(const TBSYNCINFO&) {}
  virtual bool isSelfPresenter() { return false; }
  virtual int64_t addWhiteboardPage() { return 1; }
  virtual int64_t sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height) { return 1; }
  virtual int64_t isSuperSharingDocsAmount() { return 0; }
  virtual int64_t AddStroke(CAntObjPdu& stroke) { return 1; }
  virtual int64_t AppendStroke(CAntObjPdu& stroke) { return 1; }
  virtual int64_t delStrokeArrow() { return 1; }
  virtual int64_t clearAllStroke() { return 1; }
  // 0 when the request went to the presenter.
  virtual int64_t asRequesStartAnnotation(bool start) { return 1; }
  // Both write the new page index into the variable.
  virtual int64_t pageNext_CurPageIndex(bool wrap, int64_t* index) { return 1; }
  virtual int64_t pagePrevious_CurPageIndex(bool wrap, int64_t* index) { return 1; }
  virtual int64_t playAntASVideo() { return 1; }
  virtual int64_t stopPlayAntASVideo() { return 1; }
  virtual int64_t playScanerVideo() { return 1; }
  virtual int64_t stopPlayScanerVideo() { return 1; }
  // Shows the page to the whole meeting.
  virtual void updateCurShow_docId_page(int module, int docId, int pageId) {}
  // One item per document of the engine, in its order; none without an engine.
  virtual std::optional<ThumbnailList> antDocList() { return std::nullopt; }
  // One item per page of the document, in page order; none without an engine.
  virtual std::optional<ThumbnailList> antPageListWithModule_DocID(int64_t module, uint64_t docId) {
    return std::nullopt;
  }
};
