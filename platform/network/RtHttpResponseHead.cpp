/*
 * Reads a response head from text and writes one back. Parse feeds the text line by line to the
 * base class until that reports the head complete; the status line is taken apart here into
 * version, code and text. The status also overrides the length the fields give.
 */
#include "platform/network/RtHttpResponseHead.h"

#include <strings.h>

#include <cstdlib>

#include "platform/network/RtLog.h"

bool CRtHttpResponseHead::ParseFirstLine_t(std::string_view aLine) {
  if (aLine.size() < 4 || strncasecmp(aLine.data(), "HTTP", 4) != 0) {
    RT_LOG_ERROR("CRtHttpResponseHead::ParseFirstLine_t, no HTTP ahead. aLine=" << CRtString(aLine) << " this="
                                                                                << static_cast<const void*>(this));
    return false;
  }
  // Without a slash after "HTTP" the code is expected right behind one separator, as in "HTTP 200
  // OK", and the version is taken as 1.0.
  size_t statusStart = 5;
  if (aLine.size() > 4 && aLine[4] == '/') {
    std::string_view version = aLine.substr(5, 3);
    if (version == "1.0") {
      m_nVersion = 10;
    } else if (version == "1.1") {
      m_nVersion = 11;
    } else {
      RT_LOG_ERROR("CRtHttpResponseHead::ParseFirstLine_t, unknow HTTP version. aLine="
                   << CRtString(aLine.substr(5)) << " this=" << static_cast<const void*>(this));
      return false;
    }
    statusStart = 9;
  } else {
    m_nVersion = 10;
  }
  // At most eight characters are converted, so the number fits an int; atoi stops at the space in
  // "200 OK". A line that ends before the code gives 0 and fails the range check.
  int32_t status = aLine.size() > statusStart ? std::atoi(CRtString(aLine.substr(statusStart, 8)).c_str()) : 0;
  if (status < 100 || status > 999) {
    RT_LOG_ERROR("CRtHttpResponseHead::ParseFirstLine_t, bad status. aLine=" << CRtString(aLine) << " this="
                                                                             << static_cast<const void*>(this));
    return false;
  }
  m_nStatus = status;
  size_t space = aLine.find(' ', statusStart);
  m_strStatusText = space == std::string_view::npos ? CRtString("OK") : CRtString(aLine.substr(space + 1));
  return true;
}

int32_t CRtHttpResponseHead::GetContentLength() const {
  // The status wins over the fields: a 304 with "Content-Length: 5120" still gives 0.
  if (m_nStatus == 204 || m_nStatus == 205 || m_nStatus == 304) return 0;
  return CRtHttpHeaderArray::GetContentLength();
}

CRtString CRtHttpResponseHead::Flatten() const {
  CRtString text;
  text.reserve(256);
  text += "HTTP/";
  if (m_nVersion == 10) {
    text += "1.0 ";
  } else if (m_nVersion == 11) {
    text += "1.1 ";
  } else {
    RT_ASSERTE(false);
  }
  text += std::to_string(m_nStatus);
  text += ' ';
  text += m_strStatusText;
  text += "\r\n";
  FlattenHeaders(text);
  return text;
}

void CRtHttpResponseHead::Clear() {
  CRtHttpHeaderArray::Clear();
  m_nVersion = 0;
  m_nStatus = -1;
  m_strStatusText.clear();
}

bool CRtHttpResponseHead::Parse(const CRtString& aHead) {
  // Drops what an earlier use of this object left behind.
  Clear();
  size_t start = 0;
  while (!HaveAllHeaders()) {
    size_t end = aHead.find('\n', start);
    // The line is passed on with its line feed. Text that runs out before the empty line ends in
    // false, while anything after that line is not looked at.
    if (end == CRtString::npos || !ParseLine(aHead.substr(start, end + 1 - start))) return false;
    start = end + 1;
  }
  return true;
}
