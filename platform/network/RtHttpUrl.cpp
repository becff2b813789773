/*
 * Splits a URL text into scheme, host, port and path, and puts those parts together again on
 * request. Init() fixes the scheme first, because the default port that SetHostPort() falls back
 * on depends on it, and then passes the rest to SetHostPort() and SetPath(). The joined text is
 * cached in m_strUrlText, which the setters empty so that GetUrlText() rebuilds it after a change.
 */
#include "platform/network/RtHttpUrl.h"

#include <strings.h>

#include <cstdlib>

#include "platform/network/RtHttpAtomList.h"
#include "platform/network/RtHttpOutgoingText.h"

bool CRtHttpUrl::Init(const CRtString& aText) {
  size_t start = aText.find_first_not_of(' ');
  if (start == CRtString::npos) return false;
  // A line break in a URL would end the request line early and start a request of its own.
  if (CRtHttpOutgoingText::HasControl(aText)) return false;
  CRtString rest;
  for (CRtHttpAtom scheme : {CRtHttpAtomList::Http, CRtHttpAtomList::Https, CRtHttpAtomList::File}) {
    CRtString prefix = CRtString(scheme) + "://";
    if (strncasecmp(aText.c_str() + start, prefix.c_str(), prefix.size()) == 0) {
      m_strScheme = scheme;
      rest = aText.substr(start + prefix.size());
      break;
    }
  }
  if (m_strScheme.empty()) return false;
  m_strUrlText.clear();
  size_t pathStart = rest.find('/');
  if (m_strScheme == CRtHttpAtomList::File) {
    m_strHost.clear();
    SetPath(pathStart == CRtString::npos ? rest : rest.substr(pathStart));
    return !rest.empty();
  }
  // "?" and "#" also end the authority, so that a query cannot be read as a port or a host.
  size_t authorityEnd = rest.find_first_of("/?#");
  CRtString authority = rest.substr(0, authorityEnd);
  // User information is refused: credentials never travel in our URLs.
  if (authority.find('@') != CRtString::npos || !SetHostPort(authority)) return false;
  CRtString path = authorityEnd == CRtString::npos ? CRtString() : rest.substr(authorityEnd);
  SetPath(path.empty() || path[0] == '/' ? path : "/" + path);
  return true;
}

bool CRtHttpUrl::SetHostPort(const CRtString& aText) {
  if (aText.empty() || CRtHttpOutgoingText::HasControl(aText)) return false;
  CRtString host = aText;
  CRtString port;
  if (aText[0] == '[') {  // an IPv6 literal
    size_t close = aText.find(']');
    if (close == CRtString::npos) return false;
    // The brackets are removed here and put back by GetHostPort(), which recognises an IPv6 host
    // by its colon: "[::1]:8080" is stored as "::1" and 8080.
    host = aText.substr(1, close - 1);
    CRtString after = aText.substr(close + 1);
    if (!after.empty() && after[0] != ':') return false;
    if (!after.empty()) port = after.substr(1);
  } else if (size_t colon = aText.find(':'); colon != CRtString::npos) {
    host = aText.substr(0, colon);
    port = aText.substr(colon + 1);
  }
  if (host.empty()) return false;
  m_strHost = host;
  m_strUrlText.clear();
  // atol() gives 0 for an empty or non-numeric port, and SetPort() turns 0 into the default of the
  // scheme.
  SetPort(static_cast<uint16_t>(std::atol(port.c_str()) & 0xFFFF));
  return true;
}

bool CRtHttpUrl::SetPath(const CRtString& aPath) {
  if (CRtHttpOutgoingText::HasControl(aPath)) return false;
  m_strPath = aPath.empty() ? CRtString("/") : aPath;
  m_strUrlText.clear();
  return true;
}

void CRtHttpUrl::SetPort(uint16_t aPort) {
  m_wPort = aPort != 0 ? aPort : GetDefaultPort();
  m_strUrlText.clear();
}

uint16_t CRtHttpUrl::GetDefaultPort() const {
  if (m_strScheme == CRtHttpAtomList::Http) return 80;
  if (m_strScheme == CRtHttpAtomList::Https) return 443;
  return 0;
}

CRtString CRtHttpUrl::GetHostPort(bool aForcePort) const {
  CRtString text = m_strHost.find(':') != CRtString::npos ? "[" + m_strHost + "]" : m_strHost;
  if (aForcePort || m_wPort != GetDefaultPort()) text += ":" + std::to_string(m_wPort);
  return text;
}

CRtString CRtHttpUrl::GetUrlText() {
  if (m_strUrlText.empty()) {
    m_strUrlText.reserve(64);
    m_strUrlText = m_strScheme + "://" + GetHostPort(false);
    if (m_strPath.empty() || m_strPath[0] != '/') m_strUrlText += '/';
    m_strUrlText += m_strPath;
  }
  return m_strUrlText;
}
