#include "platform/network/RtHttpResponseHead.h"

#include <strings.h>

namespace {
CRtString Trim(const CRtString& aText) {
  size_t first = aText.find_first_not_of(" \t");
  if (first == CRtString::npos) return CRtString();
  size_t last = aText.find_last_not_of(" \t");
  return aText.substr(first, last - first + 1);
}
}  // namespace

void CRtHttpResponseHead::Clear() {
  m_nStatus = -1;
  m_strStatusText.clear();
  m_fields.clear();
}

bool CRtHttpResponseHead::Parse(const CRtString& aHead) {
  Clear();
  size_t lineStart = 0;
  bool first = true;
  while (lineStart < aHead.size()) {
    size_t lineEnd = aHead.find('\n', lineStart);
    if (lineEnd == CRtString::npos) return false;
    CRtString line = aHead.substr(lineStart, lineEnd - lineStart);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lineStart = lineEnd + 1;
    if (line.empty()) return !first;
    if (first) {
      if (!ParseStatusLine(line)) return false;
      first = false;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == 0 || colon == CRtString::npos || line[0] == ' ' || line[0] == '\t') return false;
    m_fields.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
  }
  return false;  // no empty line: the head is not complete
}

bool CRtHttpResponseHead::ParseStatusLine(const CRtString& aLine) {
  // "HTTP/1.1 407 Proxy Authentication Required"
  if (aLine.compare(0, 7, "HTTP/1.") != 0 || aLine.size() < 12 || aLine[8] != ' ') return false;
  int status = 0;
  for (size_t i = 9; i < 12; ++i) {
    if (aLine[i] < '0' || aLine[i] > '9') return false;
    status = status * 10 + (aLine[i] - '0');
  }
  if (aLine.size() > 12 && aLine[12] != ' ') return false;
  m_nStatus = status;
  m_strStatusText = aLine.size() > 13 ? aLine.substr(13) : CRtString();
  return true;
}

CRtString CRtHttpResponseHead::GetHeader(const CRtString& aName) const {
  CRtString values;
  for (const auto& [name, value] : m_fields) {
    if (strcasecmp(name.c_str(), aName.c_str()) != 0) continue;
    if (!values.empty()) values += '\n';
    values += value;
  }
  return values;
}
