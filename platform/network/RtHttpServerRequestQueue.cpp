/*
 * Keeps the answers of one connection in request order. Add appends a request, Target picks the
 * one an answer belongs to, and its bytes are sent or held depending on MaySend. The total of held
 * bytes is kept in step with the requests' own counts, so holding and taking must go through the
 * queue.
 */
#include "platform/network/RtHttpServerRequestQueue.h"

#include "platform/network/RtMessageBlock.h"

CRtHttpServerRequestQueue::CRtHttpServerRequestQueue()
    : m_pLatest(std::make_shared<CRtHttpServerRequest>(CRtHttpRequestHead(), false)) {
  // What is sent before any request came goes out as it is given.
  m_pLatest->SetGoneOut();
}

CRtHttpServerRequestQueue::Request CRtHttpServerRequestQueue::Add(const CRtHttpRequestHead& aHead, bool aClosesAfter) {
  m_pLatest = std::make_shared<CRtHttpServerRequest>(aHead, aClosesAfter);
  m_requests.push_back(m_pLatest);
  return m_pLatest;
}

CRtHttpServerRequestQueue::Request CRtHttpServerRequestQueue::Target() const {
  if (m_pDelivering) return m_pDelivering;
  for (const Request& request : m_requests) {
    if (!request->IsAnswered()) return request;
  }
  return m_pLatest;
}

bool CRtHttpServerRequestQueue::MaySend(const CRtHttpServerRequest& aRequest) const {
  return aRequest.HasGoneOut() || Front() == &aRequest;
}

void CRtHttpServerRequestQueue::PopFront() {
  if (m_requests.empty()) return;
  // A late answer to this request may then still pass MaySend. Its held bytes must have been taken
  // before, as the total is not corrected here.
  m_requests.front()->SetGoneOut();
  m_requests.pop_front();
}

void CRtHttpServerRequestQueue::Hold(CRtHttpServerRequest& aRequest, const CRtMessageBlock& aBytes) {
  // Taking the old share out and adding the new one counts just what was really kept: 300 in total
  // with 100 of this request becomes 350 after 50 more bytes.
  m_dwHeld -= aRequest.HeldLength();
  aRequest.Hold(aBytes);
  m_dwHeld += aRequest.HeldLength();
}

CRtMessageBlock* CRtHttpServerRequestQueue::TakeHeldOfFront() {
  CRtHttpServerRequest* front = Front();
  if (!front) return nullptr;
  // Must come before TakeHeld, which sets the request's count to 0.
  m_dwHeld -= front->HeldLength();
  return front->TakeHeld();
}

void CRtHttpServerRequestQueue::Clear() {
  for (const Request& request : m_requests) {
    request->SetGoneOut();
    CRtMessageBlock* held = request->TakeHeld();
    if (held) held->DestroyChained();
  }
  m_requests.clear();
  m_dwHeld = 0;
}
