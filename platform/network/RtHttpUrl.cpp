#include "platform/network/RtHttpUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {
CRtString Lower(CRtString aText) {
  std::transform(aText.begin(), aText.end(), aText.begin(), [](unsigned char c) { return std::tolower(c); });
  return aText;
}

bool ReadPort(const CRtString& aText, uint16_t& aPort) {
  unsigned value = 0;
  auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), value);
  if (aText.empty() || error != std::errc() || end != aText.data() + aText.size()) return false;
  if (value == 0 || value > 65535) return false;
  aPort = static_cast<uint16_t>(value);
  return true;
}
}  // namespace

bool CRtHttpUrl::Init(const CRtString& aText) {
  size_t schemeEnd = aText.find("://");
  if (schemeEnd == CRtString::npos) return false;
  CRtString scheme = Lower(aText.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return false;
  size_t authorityStart = schemeEnd + 3;
  size_t authorityEnd = aText.find_first_of("/?#", authorityStart);
  if (authorityEnd == CRtString::npos) authorityEnd = aText.size();
  CRtString authority = aText.substr(authorityStart, authorityEnd - authorityStart);
  if (authority.find('@') != CRtString::npos) return false;  // no user information in our URLs

  CRtString host;
  CRtString portText;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == CRtString::npos) return false;
    host = authority.substr(1, close - 1);
    CRtString rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return false;
      portText = rest.substr(1);
    }
  } else {
    size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != CRtString::npos) portText = authority.substr(colon + 1);
  }
  if (host.empty()) return false;

  uint16_t port = scheme == "https" ? 443 : 80;
  if (!portText.empty() && !ReadPort(portText, port)) return false;
  m_strUrl = aText;
  m_strScheme = scheme;
  m_strHost = host;
  m_wPort = port;
  m_strPath = authorityEnd < aText.size() ? aText.substr(authorityEnd) : "/";
  if (m_strPath[0] != '/') m_strPath.insert(0, "/");
  return true;
}

CRtString CRtHttpUrl::GetHostPort(bool aForcePort) const {
  CRtString text = m_strHost.find(':') != CRtString::npos ? "[" + m_strHost + "]" : m_strHost;
  if (aForcePort || m_wPort != DefaultPort()) text += ":" + std::to_string(m_wPort);
  return text;
}
