#pragma once
// Turns the bytes a channel receives into one HTTP message at a time: the head's lines go into
// the request or response head, then the body is collected by Content-Length, by the chunked
// coding or, for a response that has neither, up to the close of the connection. The owner
// hears OnParseFinished when a message is complete and resets the parser before the next.

#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#include "platform/network/RtDefines.h"
#include "platform/network/RtHttpChunkedDecoder.h"
#include "platform/network/RtHttpRequestFraming.h"
#include "platform/network/RtHttpResponseHead.h"
#include "platform/network/RtHttpFieldList.h"
#include "platform/network/RtHttpHostField.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

template <class HeadType, class OwnerType>
class CRtHttpParserT {
 public:
  // A body above this is refused unless the owner sets another bound: the platform's HTTP carries
  // status pages and small requests, and its server takes no request body above this either.
  static constexpr uint32_t kDefaultMaxBody = 2 * 1024 * 1024;
  static constexpr RtResult kNoMemory = 10007;

  // The longest head line an answer may have: cookies, policies and challenges carrying tokens run
  // to tens of kilobytes. A request's lines keep the head's own bound, as servers commonly do.
  static constexpr size_t kMaxResponseLineLength = 64 * 1024;
  static constexpr size_t kMaxHeadLineLength =
      std::is_base_of_v<CRtHttpResponseHead, HeadType> ? kMaxResponseLineLength : CRtHttpHeaderArray::kMaxLineLength;

  CRtHttpParserT(HeadType& aHead, OwnerType* aOwner) : m_Header(aHead), m_pOwner(aOwner) {
    m_Header.SetMaxLineLength(kMaxHeadLineLength);
    Reset();
  }

  void Reset() {
    m_Header.Clear();
    m_strLine.clear();
    m_strContent.clear();
    m_bContentStarted = false;
    m_bFinished = false;
    m_bToClose = false;
    m_nRefusalStatus = 0;
    m_dwContentLength = 0;
    m_dwContentRead = 0;
    m_pChunkedDecoder.reset();
  }

  // 0 when the message is complete, 10013 when more data is needed, 10001 for malformed or
  // oversized data. What was used is consumed from the chain; what follows the message stays.
  RtResult Parse(CRtMessageBlock& aData) {
    if (!m_Header.HaveAllHeaders()) {
      RtResult rv = ParseHead(aData);
      if (rv != RT_OK) return rv;
      if (!m_Header.HaveAllHeaders()) return RT_ERROR_PARTIAL_DATA;
    }
    return HandleContent(aData);
  }

  bool IsFinished() const { return m_bFinished; }
  // Some bytes of a message have come.
  bool HasStarted() const { return m_Header.HaveFirstLine() || !m_strLine.empty(); }
  // The head is complete and the body runs to the close of the connection.
  bool IsReadingToClose() const { return m_bToClose && !m_bFinished; }
  // The connection closed: a body that runs to the close is complete now.
  RtResult FinishAtClose() { return IsReadingToClose() ? Finish() : RT_ERROR_FAILURE; }

  // The body as a new chain (null when empty), the caller's to destroy.
  RtResult GetContent(CRtMessageBlock*& aOut) {
    RT_ASSERTE_RETURN(m_bFinished, RT_ERROR_NOT_INITIALIZED);
    aOut = nullptr;
    if (m_strContent.empty()) return RT_OK;
    CRtMessageBlock block(static_cast<uint32_t>(m_strContent.size()), m_strContent.data(),
                          CRtMessageBlock::DONT_DELETE, static_cast<uint32_t>(m_strContent.size()));
    aOut = block.DuplicateChained();
    return aOut ? RT_OK : kNoMemory;
  }

  // After a failed Parse of a request, the status that tells the client why: 400 for a malformed
  // request (or one whose body's end cannot be known for certain), 413 for a body over the bound,
  // 414 for a request line too long, 431 for too many or too long field lines, 501 for a transfer
  // coding that is not undone, 505 for a later HTTP version; 0 while nothing was refused.
  int32_t GetRefusalStatus() const { return m_nRefusalStatus; }

  // The method of the request a response answers: HEAD, and CONNECT with success, have no body.
  void SetRequestMethod(CRtHttpAtom aMethod) { m_pRequestMethod = aMethod; }
  void SetIgnoreContentLength(bool aIgnore) { m_bIgnoreContentLength = aIgnore; }
  bool GetIgnoreContentLength() const { return m_bIgnoreContentLength; }
  void SetMaxBodyLength(uint32_t aMax) { m_dwMaxBody = aMax; }
  uint32_t GetMaxBodyLength() const { return m_dwMaxBody; }

 private:
  static constexpr bool kIsResponse = std::is_base_of_v<CRtHttpResponseHead, HeadType>;

  RtResult ParseHead(CRtMessageBlock& aData) {
    RT_ASSERTE(!m_Header.HaveAllHeaders());
    for (CRtMessageBlock* block = &aData; block && !m_Header.HaveAllHeaders(); block = block->GetNext()) {
      while (block->GetTopLevelLength() > 0 && !m_Header.HaveAllHeaders()) {
        const char* at = block->GetTopLevelReadPtr();
        uint32_t length = block->GetTopLevelLength();
        const char* lineFeed = static_cast<const char*>(std::memchr(at, '\n', length));
        uint32_t take = lineFeed ? static_cast<uint32_t>(lineFeed - at + 1) : length;
        if (lineFeed && m_strLine.empty()) {
          // A whole line within the read is parsed where it lies.
          RtResult rv = ParseLine(std::string_view(at, take));
          block->AdvanceTopLevelReadPtr(take);
          if (rv != RT_OK) return rv;
          continue;
        }
        if (m_strLine.size() + take > kMaxHeadLineLength) return RefuseLongLine();
        // The line is carried over between reads, so a CR and its line feed may come apart.
        m_strLine.append(at, take);
        block->AdvanceTopLevelReadPtr(take);
        if (!lineFeed) break;
        RtResult rv = ParseLine(m_strLine);
        m_strLine.clear();
        if (rv != RT_OK) return rv;
      }
    }
    return RT_OK;
  }

  // One line with its line feed, which a CR must precede.
  RtResult ParseLine(std::string_view aLine) {
    if (aLine.size() > kMaxHeadLineLength) return RefuseLongLine();
    if (aLine.size() < 2 || aLine[aLine.size() - 2] != '\r') {
      RT_LOG_ERROR("CRtHttpParserT::ParseHead, not \"\\r\\n\"!" << " this=" << static_cast<const void*>(this));
      return Refuse(400);
    }
    if (m_Header.ParseLine(aLine)) return RT_OK;
    return Refuse(m_Header.GetRefusalStatus());
  }

  // A client is told why its request is refused, rather than left to guess; a refusal that names
  // no status is for a malformed request.
  RtResult Refuse(int32_t aStatus) {
    m_nRefusalStatus = aStatus != 0 ? aStatus : 400;
    return RT_ERROR_FAILURE;
  }

  // A request line too long is answered 414, a field line 431.
  RtResult RefuseLongLine() {
    RT_LOG_WARN("CRtHttpParserT::ParseHead, line too long. this=" << static_cast<const void*>(this));
    return Refuse(m_Header.HaveFirstLine() ? 431 : 414);
  }

  bool HasNoBody() const {
    if constexpr (kIsResponse) {
      int32_t status = m_Header.GetStatus();
      if (m_pRequestMethod == CRtHttpAtomList::Head || status < 200 || status == 204 || status == 304) return true;
      if (m_pRequestMethod == CRtHttpAtomList::Connect && status < 300) return true;  // the tunnel follows
    }
    return m_bIgnoreContentLength;
  }

  RtResult StartContent() {
    m_bContentStarted = true;
    if constexpr (kIsResponse) {
      return StartResponseContent();
    } else {
      return StartRequestContent();
    }
  }

  RtResult StartResponseContent() {
    if (!m_Header.HasValidContentLength()) {
      RT_LOG_WARN("CRtHttpParserT::HandleContent, invalid Content-Length. this=" << static_cast<const void*>(this));
      return RT_ERROR_FAILURE;
    }
    // Whether "Transfer-Encoding : chunked" frames the answer is anybody's guess: it is no answer.
    if (m_Header.HasMalformedFieldLine()) {
      RT_LOG_WARN("CRtHttpParserT::HandleContent, header line that is no field. this="
                  << static_cast<const void*>(this));
      return RT_ERROR_FAILURE;
    }
    if (HasNoBody()) return RT_OK;
    if (StartCodedResponseContent()) return RT_OK;
    int32_t length = m_Header.GetContentLength();
    if (length < 0) {
      m_bToClose = true;  // without length a response runs to the close
      return RT_OK;
    }
    return ExpectLength(static_cast<uint32_t>(length));
  }

  // A request has a body only where its head says so beyond doubt; else it is refused.
  RtResult StartRequestContent() {
    if (const char* fault = CRtHttpHostField::Refusal(m_Header)) {
      RT_LOG_WARN("CRtHttpParserT::HandleContent, request refused: " << fault
                                                                     << " this=" << static_cast<const void*>(this));
      return Refuse(400);
    }
    if (HasNoBody()) return RT_OK;
    CRtHttpRequestFraming framing = CRtHttpRequestFraming::Of(m_Header);
    switch (framing.GetBody()) {
      case CRtHttpRequestFraming::Body::None:
        return RT_OK;
      case CRtHttpRequestFraming::Body::Length:
        return ExpectLength(framing.GetLength());
      case CRtHttpRequestFraming::Body::Chunked:
        m_pChunkedDecoder.emplace(m_dwMaxBody, kMaxHeadLineLength);
        return RT_OK;
      case CRtHttpRequestFraming::Body::Refused:
        break;
    }
    RT_LOG_WARN("CRtHttpParserT::HandleContent, request refused: " << framing.GetReason()
                                                                 << " this=" << static_cast<const void*>(this));
    return Refuse(framing.GetRefusalStatus());
  }

  RtResult ExpectLength(uint32_t aLength) {
    if (aLength > m_dwMaxBody) {
      RT_LOG_WARN("CRtHttpParserT::HandleContent, body too long. length=" << aLength << " max=" << m_dwMaxBody
                                                                         << " this=" << static_cast<const void*>(this));
      return Refuse(413);
    }
    m_dwContentLength = aLength;
    return RT_OK;
  }

  // An answer with a Transfer-Encoding is framed by it, whatever length it also names: a final
  // "chunked" is undone and ends the body, other codings stay on the body for its reader, and
  // without a final "chunked" the body runs to the close. False when the answer names no coding.
  bool StartCodedResponseContent() {
    CRtString codings;
    if (!m_Header.GetHeader(CRtHttpAtomList::Transfer_Encoding, codings)) return false;
    if (CRtHttpFieldList::LastIsToken(codings, "chunked")) {
      RT_ASSERTE(!m_pChunkedDecoder);
      m_pChunkedDecoder.emplace(m_dwMaxBody, kMaxHeadLineLength);
    } else {
      m_bToClose = true;
    }
    return true;
  }

  RtResult HandleContent(CRtMessageBlock& aData) {
    if (!m_bContentStarted) {
      RtResult rv = StartContent();
      if (rv != RT_OK) return rv;
    }
    for (CRtMessageBlock* block = &aData; block; block = block->GetNext()) {
      if (!m_pChunkedDecoder && !m_bToClose && m_dwContentRead == m_dwContentLength) break;
      uint32_t length = block->GetTopLevelLength();
      if (length == 0) continue;
      const char* at = block->GetTopLevelReadPtr();
      if (m_pChunkedDecoder) {
        uint32_t consumed = 0;
        if (!m_pChunkedDecoder->HandleChunkedContent(at, length, m_strContent, consumed))
          return Refuse(m_pChunkedDecoder->GetRefusalStatus());
        block->AdvanceTopLevelReadPtr(consumed);
        if (m_pChunkedDecoder->GetState() == CRtHttpChunkedDecoder::CHUNK_DONE) return Finish();
        continue;
      }
      if (m_bToClose) {
        if (m_strContent.size() + length > m_dwMaxBody) {
          RT_LOG_WARN("CRtHttpParserT::HandleContent, body too long. max=" << m_dwMaxBody
                                                                          << " this=" << static_cast<const void*>(this));
          return RT_ERROR_FAILURE;
        }
        m_strContent.append(at, length);
        block->AdvanceTopLevelReadPtr(length);
        continue;
      }
      uint32_t take = std::min(length, m_dwContentLength - m_dwContentRead);
      if (take < length) {
        RT_LOG_WARN("CRtHttpParserT::HandleContent, m_dwContentRead="
                    << m_dwContentRead + length << " > m_dwContentLength=" << m_dwContentLength
                    << " this=" << static_cast<const void*>(this));
      }
      m_strContent.append(at, take);
      block->AdvanceTopLevelReadPtr(take);
      m_dwContentRead += take;
    }
    if (!m_pChunkedDecoder && !m_bToClose && m_dwContentRead == m_dwContentLength) return Finish();
    return RT_ERROR_PARTIAL_DATA;
  }

  RtResult Finish() {
    m_bFinished = true;
    if (m_pOwner) m_pOwner->OnParseFinished();
    return RT_OK;
  }

  HeadType& m_Header;
  CRtString m_strLine;
  std::optional<CRtHttpChunkedDecoder> m_pChunkedDecoder;
  bool m_bContentStarted = false;
  bool m_bFinished = false;
  bool m_bToClose = false;
  int32_t m_nRefusalStatus = 0;
  CRtString m_strContent;
  uint32_t m_dwContentLength = 0;
  uint32_t m_dwContentRead = 0;
  bool m_bIgnoreContentLength = false;
  uint32_t m_dwMaxBody = kDefaultMaxBody;
  CRtHttpAtom m_pRequestMethod = nullptr;
  OwnerType* m_pOwner;
};
