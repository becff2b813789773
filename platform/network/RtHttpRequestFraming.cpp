#include "platform/network/RtHttpRequestFraming.h"

#include <string_view>
#include <vector>

#include "platform/network/RtHttpFieldList.h"

using A = CRtHttpAtomList;

CRtHttpRequestFraming CRtHttpRequestFraming::Refuse(int32_t aStatus, const char* aReason) {
  CRtHttpRequestFraming framing(Body::Refused, 0);
  framing.m_nRefusalStatus = aStatus;
  framing.m_pReason = aReason;
  return framing;
}

CRtHttpRequestFraming CRtHttpRequestFraming::Of(const CRtHttpRequestHead& aHead) {
  // A folded line may be read as part of the field before it or as a field of its own.
  if (aHead.HasFoldedLine()) return Refuse(400, "folded header line");
  // Another reader may take a line that is no field for one: "Content-Length : 5" for a length.
  if (aHead.HasMalformedFieldLine()) return Refuse(400, "header line that is no field");
  CRtString codings;
  if (aHead.GetHeader(A::Transfer_Encoding, codings)) return OfCodings(aHead, codings);
  if (!aHead.HasValidContentLength()) return Refuse(400, "invalid or differing Content-Length");
  int32_t length = aHead.GetContentLength();
  if (length < 0) return CRtHttpRequestFraming(Body::None, 0);
  return CRtHttpRequestFraming(Body::Length, static_cast<uint32_t>(length));
}

CRtHttpRequestFraming CRtHttpRequestFraming::OfCodings(const CRtHttpRequestHead& aHead, const CRtString& aCodings) {
  std::vector<std::string_view> codings = CRtHttpFieldList::Elements(aCodings);
  // Only a final chunked coding, applied once, tells where a request's body ends.
  size_t chunked = 0;
  for (std::string_view coding : codings) chunked += CRtHttpFieldList::IsToken(coding, "chunked") ? 1 : 0;
  if (codings.empty() || !CRtHttpFieldList::IsToken(codings.back(), "chunked") || chunked > 1)
    return Refuse(400, "Transfer-Encoding without a final chunked");
  if (codings.size() > 1) return Refuse(501, "unknown transfer coding");
  // An HTTP/1.0 peer on the way may not know the coding and pass the body on by its length.
  if (aHead.GetVersion() < 11) return Refuse(400, "Transfer-Encoding in an HTTP/1.0 request");
  CRtString length;
  if (aHead.GetHeader(A::Content_Length, length)) return Refuse(400, "both Transfer-Encoding and Content-Length");
  return CRtHttpRequestFraming(Body::Chunked, 0);
}
