/*
 * Keeps one module's documents in a vector that owns them, and passes page queries down to the
 * document with the given id. Creation stores the document first, then tells the sink, then, for a
 * local creation, writes the document and its tab through the network. Deletion only drops the
 * local object and writes nothing.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntModule.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"

CAntModule::CAntModule(int32_t aModuleType, ITbAntSink* aSink, CAntNetwork* aNetwork, ITBAntBusiness* aBusiness)
    : m_nModuleType(aModuleType), m_pSink(aSink), m_pNetwork(aNetwork), m_pBusiness(aBusiness) {}

CAntDoc* CAntModule::CreateDoc(int32_t aDocId, bool aRemote) {
  if (CAntDoc* existing = FindDoc(aDocId)) {
    ANT_LOG_ERROR("CAntModule::CreateDoc() - The existing doc" << aDocId);
    return existing;
  }
  m_docs.push_back(std::make_unique<CAntDoc>(m_nModuleType, aDocId, m_pSink, m_pNetwork, m_pBusiness));
  if (m_pSink) m_pSink->TbAntSink_OnAntDocAdd(m_nModuleType, aDocId);
  // A remote document came from the data tree, so writing it again would echo the update back.
  if (!aRemote && m_pNetwork) {
    m_pNetwork->HandleFromAnnotationDocPdu(m_nModuleType, CAntNetwork::kDocCreate, static_cast<uint32_t>(aDocId));
    m_pNetwork->HandleFromAnnotationTabPdu(m_nModuleType, CAntNetwork::kTabCreate, static_cast<uint32_t>(aDocId), 0);
  }
  return m_docs.back().get();
}

int CAntModule::DeleteDoc(int32_t aDocId) {
  const auto found = std::find_if(m_docs.begin(), m_docs.end(), [&](const auto& aDoc) { return aDoc->GetDocId() == aDocId; });
  if (found == m_docs.end()) {
    ANT_LOG_ERROR("CAntModule::DeleteDoc() - The document does not exist" << aDocId);
    return 1;
  }
  // Erasing destroys the document with the pages it owns, so pointers to them obtained earlier are
  // dangling from here on.
  m_docs.erase(found);
  return 0;
}

CAntDoc* CAntModule::FindDoc(int32_t aDocId) const {
  for (const auto& doc : m_docs) {
    if (doc->GetDocId() == aDocId) return doc.get();
  }
  return nullptr;
}

void CAntModule::GetPageInfo(int32_t aDocId, int32_t aPageId, TBANTLIB_PAGEINFO& aInfo) const {
  // For an unknown document aInfo keeps whatever the caller put in it.
  if (const CAntDoc* doc = FindDoc(aDocId)) doc->GetPageInfo(aPageId, aInfo);
}

uint32_t CAntModule::GetStrokeCount(int32_t aDocId, int32_t aPageId) const {
  const CAntDoc* doc = FindDoc(aDocId);
  return doc == nullptr ? 0 : doc->GetStrokeCount(aPageId);
}

bool CAntModule::HoldsPage(const CAntPage* aPage) const {
  return std::any_of(m_docs.begin(), m_docs.end(), [&](const auto& aDoc) { return aDoc->HoldsPage(aPage); });
}
