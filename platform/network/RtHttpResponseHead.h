#pragma once
// The head of an HTTP/1.x response: status line and header fields, read from its text.

#include <utility>
#include <vector>

#include "platform/network/RtString.h"

class CRtHttpResponseHead {
 public:
  // Reads a head that ends with its empty line; false when the status line or a field is malformed.
  bool Parse(const CRtString& aHead);
  void Clear();

  // -1 while no status line has been read.
  int GetStatus() const { return m_nStatus; }
  const CRtString& GetStatusText() const { return m_strStatusText; }
  // The values of every field of that name (compared without case), joined by line feeds; empty
  // when there is none.
  CRtString GetHeader(const CRtString& aName) const;

 private:
  bool ParseStatusLine(const CRtString& aLine);

  int m_nStatus = -1;
  CRtString m_strStatusText;
  std::vector<std::pair<CRtString, CRtString>> m_fields;
};
