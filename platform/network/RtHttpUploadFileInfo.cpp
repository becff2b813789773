/*
 * Finds one field of a multipart/form-data body and returns its content and, for a file, its name.
 * The boundary from the Content-Type gives the delimiter, and the parts are walked from one
 * delimiter to the next until a field name matches. The first match wins, and the outputs are
 * written only on success.
 */
#include "platform/network/RtHttpUploadFileInfo.h"

#include <strings.h>

#include "platform/network/RtLog.h"

namespace {
RtResult Fail(const char* aWhat) {
  RT_LOG_WARN("CRtChannelHttpServer::GetUploadFileInfo, " << aWhat);
  return RT_ERROR_FAILURE;
}

// The file name without the folders a client may send (either kind of separator).
CRtString BaseName(const CRtString& aName) {
  // Both "C:\docs\a.txt" and "docs/a.txt" give "a.txt"; a name that ends in a separator gives an
  // empty one.
  size_t separator = aName.find_last_of("\\/");
  return separator == CRtString::npos ? aName : aName.substr(separator + 1);
}
}  // namespace

CRtString CRtHttpUploadFileInfo::Boundary(const CRtString& aContentType) {
  size_t at = aContentType.find("boundary=");
  if (at == CRtString::npos) return CRtString();
  CRtString value = aContentType.substr(at + 9);
  if (!value.empty() && value[0] == '"') {
    size_t close = value.find('"', 1);
    // A quote that is never closed gives an empty boundary, which Find refuses.
    return close == CRtString::npos ? CRtString() : value.substr(1, close - 1);
  }
  return value.substr(0, value.find_first_of("; \t"));
}

RtResult CRtHttpUploadFileInfo::Find(const CRtString& aContentType, const CRtString& aBody, const CRtString& aName,
                                     CRtString& aFileName, CRtString& aContent) {
  if (aContentType.size() < 19 || strncasecmp(aContentType.c_str(), "multipart/form-data", 19) != 0) {
    RT_LOG_WARN("CRtChannelHttpServer::GetUploadFileInfo, invalid Content-Type:" << aContentType);
    return RT_ERROR_FAILURE;
  }
  CRtString boundary = Boundary(aContentType);
  if (boundary.empty()) return Fail("boundary param not found!");
  // Parts begin after a delimiter line "--boundary"; the closing one adds "--".
  const CRtString delimiter = "\r\n--" + boundary;
  // The added line break lets the first delimiter, which may open the body, match like the later
  // ones.
  const CRtString body = "\r\n" + aBody;
  size_t at = body.find(delimiter);
  while (at != CRtString::npos) {
    size_t headStart = body.find("\r\n", at + delimiter.size());
    if (headStart == CRtString::npos || body.compare(at + delimiter.size(), 2, "--") == 0) break;
    size_t headEnd = body.find("\r\n\r\n", headStart);
    if (headEnd == CRtString::npos) return Fail("double 'cr-ln' not found!");
    // The head keeps the line break in front of it and the one ending its last field; the content
    // starts four characters after headEnd, behind the empty line.
    CRtString head = body.substr(headStart, headEnd + 2 - headStart);
    // An empty content puts the next delimiter right at headEnd + 4, so the search has to start
    // there.
    size_t next = body.find(delimiter, headEnd + 4);
    size_t name = head.find("name=\"");
    while (name != CRtString::npos && name > 0 && head[name - 1] != ' ' && head[name - 1] != ';')
      name = head.find("name=\"", name + 1);  // "filename=" is no field name
    if (name != CRtString::npos) {
      size_t nameEnd = head.find('"', name + 6);
      if (nameEnd != CRtString::npos && strcasecmp(head.substr(name + 6, nameEnd - name - 6).c_str(), aName.c_str()) == 0) {
        // Without a delimiter behind it the content may be cut short, so the part is refused.
        if (next == CRtString::npos) return Fail("ending boundary string not found!");
        size_t file = head.find("filename=\"");
        // A plain form field has no file name, and aFileName then keeps the value the caller gave
        // it.
        if (file != CRtString::npos) {
          size_t fileEnd = head.find('"', file + 10);
          if (fileEnd == CRtString::npos) return Fail("'\"' not found!");
          aFileName = BaseName(head.substr(file + 10, fileEnd - file - 10));
        }
        // The line break before the next delimiter belongs to the delimiter, so it is left out of
        // the content.
        aContent = body.substr(headEnd + 4, next - headEnd - 4);
        return RT_OK;
      }
    }
    at = next;
  }
  return Fail("'name=\"' not found!");
}
