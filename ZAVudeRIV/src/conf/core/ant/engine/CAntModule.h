#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntDoc.h"

// One annotation module of a meeting (whiteboard, document share, application share, ...) with
// its documents by id.
class CAntModule {
 public:
  CAntModule(int32_t aModuleType, ITbAntSink* aSink, CAntNetwork* aNetwork, ITBAntBusiness* aBusiness);

  // The document of that id, made (and, when local, written with its tab at page 0) if new.
  CAntDoc* CreateDoc(int32_t aDocId, bool aRemote);
  int DeleteDoc(int32_t aDocId);
  CAntDoc* FindDoc(int32_t aDocId) const;
  int32_t GetModuleType() const { return m_nModuleType; }
  void GetPageInfo(int32_t aDocId, int32_t aPageId, TBANTLIB_PAGEINFO& aInfo) const;
  uint32_t GetStrokeCount(int32_t aDocId, int32_t aPageId) const;
  // Whether the page is one of this module's documents'.
  bool HoldsPage(const CAntPage* aPage) const;

 private:
  int32_t m_nModuleType;
  std::vector<std::unique_ptr<CAntDoc>> m_docs;
  ITbAntSink* m_pSink;
  CAntNetwork* m_pNetwork;
  ITBAntBusiness* m_pBusiness;
};
