/*
 * Keeps one request together with its answer and the answer bytes that have to wait. The head is
 * copied, so the caller may reuse its own for the next request. Held bytes belong to this object
 * until TakeHeld passes them on.
 */
#include "platform/network/RtHttpServerRequest.h"

#include <utility>

#include "platform/network/RtMessageBlock.h"

CRtHttpServerRequest::CRtHttpServerRequest(const CRtHttpRequestHead& aHead, bool aClosesAfter)
    : m_Head(aHead), m_bClosesAfter(aClosesAfter) {
  m_Answer.SetVersion(11);
  m_Answer.SetStatus(200);
  m_Answer.SetStatusText("OK");
  if (aClosesAfter) m_Answer.SetHeader(CRtHttpAtomList::Connection, "close");
}

CRtHttpServerRequest::~CRtHttpServerRequest() {
  if (m_pHeld) m_pHeld->DestroyChained();
}

// Tokens are compared by pointer; a method that is not built in has a null token and is not HEAD.
bool CRtHttpServerRequest::IsHead() const { return m_Head.GetMethod() == CRtHttpAtomList::Head; }

bool CRtHttpServerRequest::AnnouncesEmptyBody() const {
  int32_t status = m_Answer.GetStatus();
  if (status < 200 || status == 204 || status == 304) return false;
  return !IsHead();
}

void CRtHttpServerRequest::Hold(const CRtMessageBlock& aBytes) {
  if (aBytes.GetChainedLength() == 0) return;
  CRtMessageBlock* copy = aBytes.DuplicateChained();
  if (!copy) return;
  m_dwHeld += copy->GetChainedLength();
  if (m_pHeld) {
    m_pHeld->Append(copy);
  } else {
    m_pHeld = copy;
  }
}

CRtMessageBlock* CRtHttpServerRequest::TakeHeld() {
  m_dwHeld = 0;
  // Emptying the pointer keeps the destructor from destroying a chain the caller now owns.
  return std::exchange(m_pHeld, nullptr);
}
