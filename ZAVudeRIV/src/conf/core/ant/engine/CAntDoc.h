#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntBgpicPathInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPage.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPathInfo.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/TBANTLIB_PAGEINFO.h"

class CTBPduAnnotationImageAdd;
class CTBPduAnnotationImagePosition;
class CTBPduMobileSummaryData;

// One document of a module: its pages by id and its current page.
class CAntDoc {
 public:
  CAntDoc(int32_t aModuleType, int32_t aDocId, ITbAntSink* aSink, CAntNetwork* aNetwork, ITBAntBusiness* aBusiness);

  // Local creation (aRemote false) writes the page and its tab first; null when a write fails.
  CAntPage* CreatePage(int32_t aPageId, bool aRemote);
  int DeletePage(int32_t aPageId);
  CAntPage* FindPage(int32_t aPageId) const;
  bool HoldsPage(const CAntPage* aPage) const;
  int32_t GetDocId() const { return m_nDocId; }
  int32_t GetCurPage() const { return m_nCurPageId; }
  int SetCurPage(int32_t aPageId);
  size_t GetPageCount() const { return m_pages.size(); }
  void GetPageInfo(int32_t aPageId, TBANTLIB_PAGEINFO& aInfo) const;
  uint32_t GetStrokeCount(int32_t aPageId) const;
  int BeginClear(int32_t aPageId, bool aDelete);
  int EndClear(int32_t aPageId);

  // Received updates; 1 when the page does not exist.
  int HandleAddAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength);
  int ModifyAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength);
  int DelAnt(const CAntPathInfo& aPath);
  int HandleAppendAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength);
  int RaisePicNumber(const CAntPathInfo& aPath);
  int AddPicEnd(const CAntPathInfo& aPath, const CTBPduAnnotationImageAdd& aRecord);
  int DelPic(const CAntPathInfo& aPath);
  int ModifyPicPos(const CAntPathInfo& aPath, const CTBPduAnnotationImagePosition& aRecord);
  // The picture's page is made when missing; on the whiteboard its step becomes 0.
  CAntPage* BgPicAnnounced(CAntBgpicPathInfo& aPath);
  int DelBgPic(const CAntBgpicPathInfo& aPath);
  int BgPicComplete(const CAntBgpicPathInfo& aPath, const CTBPduMobileSummaryData& aSummary);

 private:
  int32_t m_nModuleType;
  int32_t m_nDocId;
  int32_t m_nCurPageId = 0;
  std::vector<std::unique_ptr<CAntPage>> m_pages;
  ITbAntSink* m_pSink;
  CAntNetwork* m_pNetwork;
  ITBAntBusiness* m_pBusiness;
};
