#pragma once
// Decodes the chunked transfer coding (RFC 7230, 4.1) of one message body. It reads byte by
// byte, so however the body is split between reads the result is the same, and it stops right
// after the final empty line so that the bytes behind it stay for the next message.

#include <cstdint>

#include "platform/network/RtHttpHeaderArray.h"
#include "platform/network/RtString.h"

class CRtHttpChunkedDecoder {
 public:
  enum State { CHUNK_SIZE = 0, CHUNK_DATA = 1, CHUNK_TRAILER = 2, CHUNK_DONE = 4 };
  // A chunk-size line (with its extensions) longer than this is refused.
  static constexpr size_t kMaxSizeLine = 1024;

  // aMaxBody bounds the decoded body; aMaxTrailerLine a trailer line with its line end, as the
  // message head's bound does its lines.
  CRtHttpChunkedDecoder(uint32_t aMaxBody, size_t aMaxTrailerLine);

  // Appends the decoded data of aLen bytes to aContent; aConsumed is aLen, or less when the body
  // ended inside the bytes. False on malformed input or a body above the bound.
  bool HandleChunkedContent(const char* aBuf, uint32_t aLen, CRtString& aContent, uint32_t& aConsumed);
  State GetState() const { return m_state; }
  // After HandleChunkedContent refused the body, the status a server answers it with: 413 for a
  // body over the bound, 431 for trailer lines too many or too long, 400 for any other fault.
  int32_t GetRefusalStatus() const { return m_nRefusalStatus; }

 private:
  // Moves bytes up to a line feed into the line; true when the line is complete. Too long when the
  // line with its line feed, come or still to come, is longer than aMax.
  bool TakeLine(const char*& aAt, const char* aEnd, size_t aMax, bool& aTooLong);
  bool OnSizeLine();
  bool OnTrailerLine();
  bool TakeChunkEnd(const char*& aAt, const char* aEnd);
  // Refuses the body with the status a server answers it with; false.
  bool Refuse(int32_t aStatus);

  State m_state = CHUNK_SIZE;
  CRtString m_strLine;
  uint32_t m_dwRemaining = 0;
  bool m_bCrSeen = false;
  uint32_t m_dwMaxBody;
  size_t m_nMaxTrailerLine;
  uint64_t m_ddwDecoded = 0;
  // Trailer fields are read and kept apart from the message head; nobody uses them.
  CRtHttpHeaderArray m_Trailers;
  int m_nTrailerLines = 0;
  int32_t m_nRefusalStatus = 0;
};
