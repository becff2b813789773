#pragma once
// One request on a server connection and the answer it is owed, from the moment it is handed to
// the user until that answer has gone out whole. Everything about the answer (its framing,
// whether the connection closes after it) is read from here, never from a later request.

#include <cstdint>

#include "platform/network/RtHttpRequestHead.h"
#include "platform/network/RtHttpResponseHead.h"

class CRtMessageBlock;

class CRtHttpServerRequest {
 public:
  // The answer starts clean: HTTP/1.1 200 "OK" without fields, plus Connection: close when the
  // connection ends after it.
  CRtHttpServerRequest(const CRtHttpRequestHead& aHead, bool aClosesAfter);
  ~CRtHttpServerRequest();
  CRtHttpServerRequest(const CRtHttpServerRequest&) = delete;
  CRtHttpServerRequest& operator=(const CRtHttpServerRequest&) = delete;

  const CRtHttpRequestHead& Head() const { return m_Head; }
  CRtHttpResponseHead& Answer() { return m_Answer; }
  bool ClosesAfter() const { return m_bClosesAfter; }
  // The answer to HEAD is its head alone.
  bool IsHead() const;
  // An empty answer says Content-Length: 0 so that the client knows it complete, unless it has
  // no body by its kind (1xx, 204, 304) or answers HEAD, where a length would be the resource's.
  bool AnnouncesEmptyBody() const;

  // A final answer has been given (a head of status 200 or above, or a streamed one has ended).
  bool IsAnswered() const { return m_bAnswered; }
  void SetAnswered() { m_bAnswered = true; }
  // Every byte of the answer has been handed to the connection, and nothing is held.
  bool HasGoneOut() const { return m_bGoneOut; }
  void SetGoneOut() { m_bGoneOut = true; }

  // Keeps a copy of answer bytes that must wait for the answers before this one.
  void Hold(const CRtMessageBlock& aBytes);
  // The held bytes, the caller's to destroy; null when none.
  CRtMessageBlock* TakeHeld();
  uint32_t HeldLength() const { return m_dwHeld; }

 private:
  CRtHttpRequestHead m_Head;
  CRtHttpResponseHead m_Answer;
  bool m_bClosesAfter;
  bool m_bAnswered = false;
  bool m_bGoneOut = false;
  CRtMessageBlock* m_pHeld = nullptr;
  uint32_t m_dwHeld = 0;
};
