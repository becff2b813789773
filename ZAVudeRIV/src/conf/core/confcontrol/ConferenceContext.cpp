/*
 * Answers queries about annotated pages by passing them to the annotation engine, with an empty
 * record, null, zero or an empty list when there is none. A caller can look up a handle by module,
 * document and page and give it to the handle queries, or name the page by those three ids and get
 * lists of its strokes and pictures. The handle queries accept the null of a failed lookup, so it
 * can be passed straight on.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPage.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "platform/network/RtLog.h"

TBSYNCINFO ConferenceContext::mySyncInfo() { return _antBsl ? _antBsl->GetMySyncInfo() : TBSYNCINFO{}; }

CAntPage* ConferenceContext::pageHandleByPageIdWithModule_DocId_PageId(int32_t module, int32_t docId,
                                                                       int32_t pageId) {
  return _antBsl ? _antBsl->PageHandleByPageId(module, docId, pageId) : nullptr;
}

int ConferenceContext::pageInfoByHandle_PageInfo(CAntPage* page, TBANTLIB_PAGEINFO* info) {
  // These cases return before the record is touched, so the caller's values stay as they were.
  if (!page || !info || !_antBsl) return 1;
  return _antBsl->PageInfoByHandle(page, info) == CTBAntBusiness::kOk ? 0 : 1;
}

std::optional<std::string> ConferenceContext::pageBgPicByStepId_StepId(CAntPage* page, int8_t step) {
  std::optional<std::string> path = page && _antBsl ? _antBsl->BgPicPathByHandle(page, step) : std::nullopt;
  // An empty path counts as no picture, so a returned value always holds some text. A null handle
  // and an absent engine end here too and log the same line.
  if (!path || path->empty()) {
    RT_LOG_ERROR("ConferenceContext::pageBgPicByStepId_StepId, if (!path || !strlen(path))");
    return std::nullopt;
  }
  return path;
}

uint32_t ConferenceContext::strokeCountWithPageHandle(CAntPage* page) {
  return page && _antBsl ? _antBsl->StrokeCountByHandle(page) : 0;
}

const CAntObjPdu* ConferenceContext::strokeInfoWithPageHandle_Index_StrokeInfo(CAntPage* page, uint32_t index) {
  return page && _antBsl ? _antBsl->StrokeInfoWithPageHandle(page, index) : nullptr;
}

uint32_t ConferenceContext::pageWBBgPicCount(CAntPage* page) {
  return page && _antBsl ? _antBsl->WbPicCountByHandle(page) : 0;
}

const TBANTLIB_WBBGPICINFO* ConferenceContext::pageWBBgPicByIdx_Index(CAntPage* page, uint32_t index) {
  return page && _antBsl ? _antBsl->PageWBBgPicByIdx(page, index) : nullptr;
}

std::vector<std::shared_ptr<const CAntObjPdu>> ConferenceContext::pageStrokesWithModule_DocId_PageId(int32_t module,
                                                                                                   int32_t docId,
                                                                                                   int32_t pageId) {
  // The shared pointers keep the listed strokes alive for as long as the caller holds them.
  return _antBsl ? _antBsl->GetPageStrokes(module, docId, pageId) : std::vector<std::shared_ptr<const CAntObjPdu>>();
}

std::vector<TBANTLIB_WBBGPICINFO> ConferenceContext::pageWBBgPicsWithModule_DocId_PageId(int32_t module, int32_t docId,
                                                                                       int32_t pageId) {
  return _antBsl ? _antBsl->GetPageWbPictures(module, docId, pageId) : std::vector<TBANTLIB_WBBGPICINFO>();
}
