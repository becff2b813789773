#pragma once
// Finds one uploaded file in a multipart/form-data body (RFC 7578): the part of a form field,
// its file name without the client's folders, and its content.

#include "platform/network/RtDefines.h"
#include "platform/network/RtString.h"

class CRtHttpUploadFileInfo {
 public:
  // 0 with the file name (left as it is when the part has none) and the content; 10001 when the
  // content type is no multipart/form-data with a boundary or the body holds no such part.
  static RtResult Find(const CRtString& aContentType, const CRtString& aBody, const CRtString& aName,
                       CRtString& aFileName, CRtString& aContent);
  // The boundary parameter, without quotes; empty when there is none.
  static CRtString Boundary(const CRtString& aContentType);
};
