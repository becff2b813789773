/*
 * Keeps the pages of one annotation document and passes each change to the page its path names. A
 * page created locally is announced on the network before it is added; one created for a remote
 * change only enters the list. New strokes and background pictures create a missing page, while
 * the other stroke and picture handlers answer 1 for it. The document owns its pages, so the
 * pointers it hands out end with DeletePage or with the document.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntDoc.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"

CAntDoc::CAntDoc(int32_t aModuleType, int32_t aDocId, ITbAntSink* aSink, CAntNetwork* aNetwork, ITBAntBusiness* aBusiness)
    : m_nModuleType(aModuleType), m_nDocId(aDocId), m_pSink(aSink), m_pNetwork(aNetwork), m_pBusiness(aBusiness) {}

CAntPage* CAntDoc::CreatePage(int32_t aPageId, bool aRemote) {
  // A remote page came from the network, so announcing it again would only echo it.
  if (!aRemote && m_pNetwork) {
    const auto docId = static_cast<uint32_t>(m_nDocId);
    const auto pageId = static_cast<uint32_t>(aPageId);
    m_pNetwork->SendLastPageId(m_nModuleType, pageId);  // whiteboard pages only
    if (m_pNetwork->HandleFromAnnotationPagePdu(m_nModuleType, CAntNetwork::kPageCreate, docId, pageId) != 0) return nullptr;
    // Modifying the tab is tried first, and creating it only if that fails. If both fail, no page
    // is added here.
    if (m_pNetwork->HandleFromAnnotationTabPdu(m_nModuleType, CAntNetwork::kTabModify, docId, pageId) != 0 &&
        m_pNetwork->HandleFromAnnotationTabPdu(m_nModuleType, CAntNetwork::kTabCreate, docId, pageId) != 0) {
      return nullptr;
    }
  }
  // Comes after the network calls, so a local call for a page already held still sends its
  // records, then returns the same page.
  if (CAntPage* existing = FindPage(aPageId)) return existing;
  // Each page is allocated on its own, so pointers to it stay valid when the vector grows.
  m_pages.push_back(std::make_unique<CAntPage>(aPageId, m_pSink, m_pNetwork, m_pBusiness));
  return m_pages.back().get();
}

int CAntDoc::DeletePage(int32_t aPageId) {
  const auto found = std::find_if(m_pages.begin(), m_pages.end(), [&](const auto& aPage) { return aPage->GetPageId() == aPageId; });
  if (found == m_pages.end()) {
    ANT_LOG_ERROR("CAntDoc::DeletePage() - The page does not exist" << aPageId);
    return 1;
  }
  // Destroys the page along with its entry.
  m_pages.erase(found);
  return 0;
}

CAntPage* CAntDoc::FindPage(int32_t aPageId) const {
  for (const auto& page : m_pages) {
    if (page->GetPageId() == aPageId) return page.get();
  }
  return nullptr;
}

// Compares addresses only and never reads through aPage, so it can be asked about a page that is
// already deleted.
bool CAntDoc::HoldsPage(const CAntPage* aPage) const {
  return std::any_of(m_pages.begin(), m_pages.end(), [&](const auto& aOwn) { return aOwn.get() == aPage; });
}

int CAntDoc::SetCurPage(int32_t aPageId) {
  // Stored without checking that the page exists.
  m_nCurPageId = aPageId;
  return 0;
}

void CAntDoc::GetPageInfo(int32_t aPageId, TBANTLIB_PAGEINFO& aInfo) const {
  const CAntPage* page = FindPage(aPageId);
  // Leaves aInfo as it was for an unknown page, so the caller should fill in defaults first.
  if (page == nullptr) return;
  aInfo.nPageId = page->GetPageId();
  aInfo.nWidth = page->GetWidth();
  aInfo.nHeight = page->GetHeight();
  aInfo.name = page->GetName();
  aInfo.nPicWidth = page->GetPicWidth();
  aInfo.nPicHeight = page->GetPicHeight();
}

uint32_t CAntDoc::GetStrokeCount(int32_t aPageId) const {
  // Page id 0 means no page and counts no strokes, as does an unknown id.
  const CAntPage* page = aPageId == 0 ? nullptr : FindPage(aPageId);
  return page == nullptr ? 0 : page->GetAntCount();
}

int CAntDoc::BeginClear(int32_t aPageId, bool aDelete) {
  CAntPage* page = FindPage(aPageId);
  return page == nullptr ? 1 : page->BeginClear(aDelete);
}

int CAntDoc::EndClear(int32_t aPageId) {
  CAntPage* page = FindPage(aPageId);
  if (page == nullptr) return 1;
  // The sink hears of the clearing before the page finishes it, and hears nothing if the page is
  // missing.
  if (m_pSink) m_pSink->TbAntSink_OnAntPageClearscreen(m_nModuleType, m_nDocId, aPageId);
  return page->EndClear();
}

int CAntDoc::HandleAddAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength) {
  // A stroke may arrive before its page is known. Passing true returns the existing page or adds
  // one without sending anything.
  CAntPage* page = CreatePage(aPath.nPageId, true);
  return page == nullptr ? 1 : page->HandleAddAnt(aPath, aData, aLength, true);
}

int CAntDoc::ModifyAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength) {
  // Looks the page up without creating it, since a page that is not there has no stroke to modify.
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->ModifyAnt(aPath, aData, aLength, true);
}

int CAntDoc::DelAnt(const CAntPathInfo& aPath) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->DelAnt(aPath, true);
}

int CAntDoc::HandleAppendAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->HandleAppendAnt(aPath, aData, aLength, true);
}

int CAntDoc::RaisePicNumber(const CAntPathInfo& aPath) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->RaisePicNumber(aPath);
}

int CAntDoc::AddPicEnd(const CAntPathInfo& aPath, const CTBPduAnnotationImageAdd& aRecord) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->AddPicEnd(aPath, aRecord);
}

int CAntDoc::DelPic(const CAntPathInfo& aPath) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->DelPic(aPath);
}

int CAntDoc::ModifyPicPos(const CAntPathInfo& aPath, const CTBPduAnnotationImagePosition& aRecord) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->ModifyPicPos(aPath, aRecord);
}

CAntPage* CAntDoc::BgPicAnnounced(CAntBgpicPathInfo& aPath) {
  // The whiteboard uses only step 0. The change is made in the caller's path: step 3 becomes 0 for
  // the whiteboard and stays 3 for a document share.
  if (m_nModuleType == kAntModuleWhiteboard) aPath.nStepId = 0;
  return CreatePage(aPath.nPageId, true);
}

int CAntDoc::DelBgPic(const CAntBgpicPathInfo& aPath) {
  CAntPage* page = FindPage(aPath.nPageId);
  return page == nullptr ? 1 : page->DelBgPic(aPath);
}

int CAntDoc::BgPicComplete(const CAntBgpicPathInfo& aPath, const CTBPduMobileSummaryData& aSummary) {
  // Creates the page if need be, so completed data is not lost when no announcement came first.
  CAntPage* page = CreatePage(aPath.nPageId, true);
  return page == nullptr ? 1 : page->HandleSdempPageRecvCompleteBgpic(aPath, aSummary);
}
