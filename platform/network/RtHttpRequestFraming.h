#pragma once
// Where the body of a received request ends, found from its head as HTTP/1.1 lays down: by the
// chunked coding, by Content-Length, or with the head. A request whose end cannot be known for
// certain is refused rather than guessed at: read one way here and another way by a proxy in
// front, its body could pass for a request of its own.

#include <cstdint>

#include "platform/network/RtHttpRequestHead.h"

class CRtHttpRequestFraming {
 public:
  enum class Body { None, Length, Chunked, Refused };

  static CRtHttpRequestFraming Of(const CRtHttpRequestHead& aHead);

  Body GetBody() const { return m_body; }
  // The Content-Length of a Body::Length request.
  uint32_t GetLength() const { return m_dwLength; }
  // The status that refuses a Body::Refused request: 501 for a transfer coding the channel does
  // not undo, else 400; and why, for the log.
  int32_t GetRefusalStatus() const { return m_nRefusalStatus; }
  const char* GetReason() const { return m_pReason; }

 private:
  CRtHttpRequestFraming(Body aBody, uint32_t aLength) : m_body(aBody), m_dwLength(aLength) {}
  static CRtHttpRequestFraming Refuse(int32_t aStatus, const char* aReason);
  static CRtHttpRequestFraming OfCodings(const CRtHttpRequestHead& aHead, const CRtString& aCodings);

  Body m_body;
  uint32_t m_dwLength = 0;
  int32_t m_nRefusalStatus = 0;
  const char* m_pReason = "";
};
