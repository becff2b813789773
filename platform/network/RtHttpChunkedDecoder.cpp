/*
 * Decodes a chunked body with a state machine that can pause at any byte. HandleChunkedContent
 * loops over the input: size and trailer lines are gathered by TakeLine and judged by OnSizeLine
 * or OnTrailerLine, data is copied straight to the output, and TakeChunkEnd checks the line end
 * behind each chunk. The partial line, the bytes remaining and the carriage return seen are
 * members, so the next call resumes where the last one stopped. Every refusal goes through Refuse,
 * which records the status.
 */
#include "platform/network/RtHttpChunkedDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/network/RtLog.h"
#include "platform/network/RtUtilities.h"

CRtHttpChunkedDecoder::CRtHttpChunkedDecoder(uint32_t aMaxBody, size_t aMaxTrailerLine)
    : m_dwMaxBody(aMaxBody), m_nMaxTrailerLine(aMaxTrailerLine) {
  m_strLine.reserve(64);
}

bool CRtHttpChunkedDecoder::TakeLine(const char*& aAt, const char* aEnd, size_t aMax, bool& aTooLong) {
  const char* lineFeed = static_cast<const char*>(std::memchr(aAt, '\n', static_cast<size_t>(aEnd - aAt)));
  const char* stop = lineFeed ? lineFeed : aEnd;
  m_strLine.append(aAt, static_cast<size_t>(stop - aAt));
  aAt = lineFeed ? lineFeed + 1 : aEnd;
  // The 1 stands for the line feed, and the carriage return still counts here. With a bound of
  // 1024, 1023 bytes pass and 1024 do not, even before the line feed arrives, so an endless line
  // cannot pile up over many calls.
  aTooLong = m_strLine.size() + 1 > aMax;
  if (!lineFeed) return false;
  if (!m_strLine.empty() && m_strLine.back() == '\r') m_strLine.pop_back();
  TrimLeft(m_strLine);
  return true;
}

bool CRtHttpChunkedDecoder::OnSizeLine() {
  std::string_view size(m_strLine);
  size = size.substr(0, size.find(';'));  // chunk extensions are dropped
  // Blanks before an extension go too: "1a ;x=1" leaves "1a", which the loop reads as 1 and then 1
  // * 16 + 10 = 26.
  size = size.substr(0, size.find_last_not_of(" \t") + 1);
  // Hexadecimal digits only, at most eight that count: a sign or more digits would wrap around.
  uint64_t length = 0;
  bool valid = !size.empty();
  for (char c : size) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Tested before the multiplication: "FFFFFFFF" passes since seven digits make 0xFFFFFFF, and a
    // ninth digit fails. Leading zeros do not count.
    if (digit < 0 || length > 0xFFFFFFF) {
      valid = false;
      break;
    }
    length = length * 16 + static_cast<uint64_t>(digit);
  }
  if (!valid) {
    RT_LOG_ERROR("CRtHttpChunkedDecoder::HandleChunkedContent, sscanf() failed! str=" << m_strLine);
    return Refuse(400);
  }
  // Judged by the announced size, before any data of the chunk is taken, and added in 64 bits so
  // the sum cannot wrap. With a bound of 10 and 8 bytes decoded, a chunk of 2 passes and one of 3
  // is refused.
  if (m_ddwDecoded + length > m_dwMaxBody) {
    RT_LOG_WARN("CRtHttpChunkedDecoder::HandleChunkedContent, body too long. chunk=" << static_cast<uint32_t>(length)
                                                                                     << " max=" << m_dwMaxBody);
    return Refuse(413);
  }
  m_ddwDecoded += length;
  m_dwRemaining = static_cast<uint32_t>(length);
  // A chunk of size zero is the last one and has no data, so the trailer follows directly.
  m_state = length > 0 ? CHUNK_DATA : CHUNK_TRAILER;
  // TakeChunkEnd leaves the flag set, so it must be reset before the next chunk ends.
  m_bCrSeen = false;
  return true;
}

bool CRtHttpChunkedDecoder::OnTrailerLine() {
  if (m_strLine.empty()) {
    m_state = CHUNK_DONE;
    return true;
  }
  if (++m_nTrailerLines > CRtHttpHeaderArray::kMaxHeaderLines) {
    RT_LOG_WARN("CRtHttpChunkedDecoder::HandleChunkedContent, too many trailer lines.");
    return Refuse(431);
  }
  // Nobody reads the trailer fields and the empty line ends them however a line reads, so a line
  // that is no field costs the message nothing.
  m_Trailers.ParseHeaderLine(m_strLine);
  return true;
}

bool CRtHttpChunkedDecoder::TakeChunkEnd(const char*& aAt, const char* aEnd) {
  if (!m_bCrSeen) {
    if (*aAt != '\r') {
      RT_LOG_ERROR("CRtHttpChunkedDecoder::HandleChunkedContent,*aBuf != '\\r', aBuf="
                   << CRtString(aAt, static_cast<size_t>(std::min<std::ptrdiff_t>(aEnd - aAt, 64))));
      return Refuse(400);
    }
    m_bCrSeen = true;
    // The input may end between the two characters; the flag then lets the next call start at the
    // line feed.
    if (++aAt == aEnd) return true;
  }
  if (*aAt != '\n') {
    RT_LOG_ERROR("CRtHttpChunkedDecoder::HandleChunkedContent,*aBuf != '\\n', aBuf="
                 << CRtString(aAt, static_cast<size_t>(std::min<std::ptrdiff_t>(aEnd - aAt, 64))));
    return Refuse(400);
  }
  ++aAt;
  m_state = CHUNK_SIZE;
  return true;
}

bool CRtHttpChunkedDecoder::HandleChunkedContent(const char* aBuf, uint32_t aLen, CRtString& aContent,
                                                 uint32_t& aConsumed) {
  RT_ASSERTE_RETURN(aBuf || aLen == 0, false);
  const char* at = aBuf;
  const char* end = aBuf + aLen;
  // Each pass takes at least one byte or returns, so the loop ends. Once the body is done, a
  // further call consumes nothing.
  while (at < end && m_state != CHUNK_DONE) {
    bool tooLong = false;
    switch (m_state) {
      case CHUNK_SIZE:
      case CHUNK_TRAILER: {
        size_t max = m_state == CHUNK_SIZE ? kMaxSizeLine : m_nMaxTrailerLine;
        bool complete = TakeLine(at, end, max, tooLong);
        if (tooLong) {
          RT_LOG_WARN("CRtHttpChunkedDecoder::HandleChunkedContent, line too long. len="
                      << static_cast<uint32_t>(m_strLine.size()));
          // A trailer line is a field; a size line is framing.
          return Refuse(m_state == CHUNK_SIZE ? 400 : 431);
        }
        // The input is used up here; the partial line stays in m_strLine for the next call.
        if (!complete) break;
        bool ok = m_state == CHUNK_SIZE ? OnSizeLine() : OnTrailerLine();
        // Cleared only after the handler has read it, since TakeLine appends to whatever is there.
        m_strLine.clear();
        if (!ok) return false;
        break;
      }
      case CHUNK_DATA:
        if (m_dwRemaining > 0) {
          uint32_t take = std::min<uint32_t>(m_dwRemaining, static_cast<uint32_t>(end - at));
          aContent.append(at, take);
          at += take;
          m_dwRemaining -= take;
        } else if (!TakeChunkEnd(at, end)) {
          return false;
        }
        break;
      default:
        RT_ASSERTE(false);
        return false;
    }
  }
  // Set on success only. After a refusal aContent may already hold data from earlier chunks.
  aConsumed = static_cast<uint32_t>(at - aBuf);
  return true;
}

bool CRtHttpChunkedDecoder::Refuse(int32_t aStatus) {
  m_nRefusalStatus = aStatus;
  return false;
}
