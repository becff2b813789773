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
  if (!page || !info) return 1;
  *info = TBANTLIB_PAGEINFO{page->GetPageId(), page->GetWidth(),    page->GetHeight(),
                            page->GetName(),   page->GetPicWidth(), page->GetPicHeight()};
  return 0;
}

std::optional<std::string> ConferenceContext::pageBgPicByStepId_StepId(CAntPage* page, int8_t step) {
  const char* path = page ? page->GetBgPicPathByStep(step) : nullptr;
  if (!path || !*path) {
    RT_LOG_ERROR("ConferenceContext::pageBgPicByStepId_StepId, if (!path || !strlen(path))");
    return std::nullopt;
  }
  return std::string(path);
}

uint32_t ConferenceContext::strokeCountWithPageHandle(CAntPage* page) { return page ? page->GetAntCount() : 0; }

const CAntObjPdu* ConferenceContext::strokeInfoWithPageHandle_Index_StrokeInfo(CAntPage* page, uint32_t index) {
  return page ? page->GetAnt(index) : nullptr;
}

uint32_t ConferenceContext::pageWBBgPicCount(CAntPage* page) {
  return page ? static_cast<uint32_t>(page->GetWbPicCount()) : 0;
}

const TBANTLIB_WBBGPICINFO* ConferenceContext::pageWBBgPicByIdx_Index(CAntPage* page, uint32_t index) {
  return page ? page->GetWbPic(index) : nullptr;
}
