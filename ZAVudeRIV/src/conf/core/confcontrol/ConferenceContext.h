#pragma once
// The conference context of one meeting, as far as the annotation views reach it: the conference
// engine, the shown page, and the annotation engine's store of pages with their strokes and
// pictures. Page handles are the annotation engine's own; the views only hand them back.
#include <cstdint>
#include <optional>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_PAGEINFO.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_WBBGPICINFO.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"

class CAntPage;
class CTBAntBusiness;

class ConferenceContext {
 public:
  // Neither engine is owned; the annotation engine is null until the meeting has one.
  ConferenceContext(ITbConfBusiness* confBsl, CTBAntBusiness* antBsl) : confBsl_(confBsl), _antBsl(antBsl) {}
  virtual ~ConferenceContext() = default;

  virtual ITbConfBusiness* getConfBsl() { return confBsl_; }
  // The page the local user is shown, with its view rectangle.
  virtual TBSYNCINFO mySyncInfo();

  // None when the engine lists no such document or the document has no such page.
  virtual CAntPage* pageHandleByPageIdWithModule_DocId_PageId(int32_t module, int32_t docId, int32_t pageId);
  // 0 after filling the record; 1 for a null handle or record.
  virtual int pageInfoByHandle_PageInfo(CAntPage* page, TBANTLIB_PAGEINFO* info);
  // The local file of the page's picture for the step; none for a null handle or no picture.
  virtual std::optional<std::string> pageBgPicByStepId_StepId(CAntPage* page, int8_t step);
  virtual uint32_t strokeCountWithPageHandle(CAntPage* page);
  // The engine's own record of the index-th stroke; none for a null handle.
  virtual const CAntObjPdu* strokeInfoWithPageHandle_Index_StrokeInfo(CAntPage* page, uint32_t index);
  virtual uint32_t pageWBBgPicCount(CAntPage* page);
  virtual const TBANTLIB_WBBGPICINFO* pageWBBgPicByIdx_Index(CAntPage* page, uint32_t index);

 private:
  ITbConfBusiness* confBsl_;
  CTBAntBusiness* _antBsl;
};
