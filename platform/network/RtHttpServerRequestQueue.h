#pragma once
// The requests of one server connection whose answers have not all gone out, in the order they
// came. Answers go out in that order: one given for a later request waits, whole, until every
// answer before it is out.

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/network/RtHttpServerRequest.h"

class CRtHttpServerRequestQueue {
 public:
  using Request = std::shared_ptr<CRtHttpServerRequest>;

  CRtHttpServerRequestQueue();

  // A request handed to the user; its answer is owed from now on.
  Request Add(const CRtHttpRequestHead& aHead, bool aClosesAfter);
  // The request whose hand-over to the user is under way, if any.
  void SetDelivering(Request aRequest) { m_pDelivering = std::move(aRequest); }
  const Request& Delivering() const { return m_pDelivering; }
  // The request an answer given now belongs to: the one being handed to the user; else the
  // earliest whose answer is still to come; else the last one (a second answer to it, or an
  // answer before any request came).
  Request Target() const;
  // Bytes for this request may go out now: every answer before it is out.
  bool MaySend(const CRtHttpServerRequest& aRequest) const;

  CRtHttpServerRequest* Front() const { return m_requests.empty() ? nullptr : m_requests.front().get(); }
  void PopFront();
  bool Empty() const { return m_requests.empty(); }
  // Keeps answer bytes of the request until the answers before it are out.
  void Hold(CRtHttpServerRequest& aRequest, const CRtMessageBlock& aBytes);
  // The bytes the first request holds, the caller's to destroy; null when none.
  CRtMessageBlock* TakeHeldOfFront();
  // Bytes of answers that wait for earlier ones.
  uint32_t HeldLength() const { return m_dwHeld; }
  void Clear();

 private:
  std::deque<Request> m_requests;
  uint32_t m_dwHeld = 0;
  Request m_pDelivering;
  Request m_pLatest;
};
