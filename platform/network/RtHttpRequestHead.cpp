/*
 * Reads a request line into method, target and version, and writes a head back out as text. The
 * line is cut at its first two spaces, and the rest must be an HTTP/1.0 or HTTP/1.1 version. The
 * method is kept as a token for comparing and as text, so one that is not built in still comes out
 * of Flatten as it was received. Field lines are left to the base class.
 */
#include "platform/network/RtHttpRequestHead.h"

#include <strings.h>

#include <algorithm>

#include "platform/network/RtLog.h"

namespace {
bool IsDigits(std::string_view aText) {
  return !aText.empty() && aText.find_first_not_of("0123456789") == std::string_view::npos;
}

// "HTTP/2.0" and later: well formed, but a version this server does not speak.
bool IsLaterMajorVersion(std::string_view aVersion) {
  // "HTTP/2.0" is the shortest text that can match; the size test also keeps the comparison inside
  // the view.
  if (aVersion.size() < 8 || strncasecmp(aVersion.data(), "HTTP/", 5) != 0) return false;
  std::string_view number = aVersion.substr(5);
  size_t dot = number.find('.');
  if (dot == std::string_view::npos || !IsDigits(number.substr(0, dot)) || !IsDigits(number.substr(dot + 1)))
    return false;
  std::string_view major = number.substr(0, dot);
  // Leading zeros do not count: "02" becomes "2" and is later. For "00" the search finds nothing,
  // and min() turns that into removing both digits.
  major.remove_prefix(std::min(major.find_first_not_of('0'), major.size()));
  return major.size() > 1 || (major.size() == 1 && major[0] >= '2');
}
}  // namespace

bool CRtHttpRequestHead::SetMethod(CRtHttpAtom aMethod) {
  if (!CRtHttpAtomList::IsMethod(aMethod)) return false;
  m_pMethod = aMethod;
  m_strMethod = aMethod;
  return true;
}

bool CRtHttpRequestHead::ParseFirstLine_t(std::string_view aLine) {
  size_t firstSpace = aLine.find(' ');
  size_t secondSpace = firstSpace == std::string_view::npos ? std::string_view::npos : aLine.find(' ', firstSpace + 1);
  // Refuses an empty method, a missing second space and an empty target, where the second space
  // directly follows the first.
  if (firstSpace == 0 || secondSpace == std::string_view::npos || secondSpace == firstSpace + 1) {
    RT_LOG_ERROR("CRtHttpRequestHead::ParseFirstLine_t, unknow method. aLine=" << CRtString(aLine) << " this="
                                                                               << static_cast<const void*>(this));
    return false;
  }
  // A received method that is no built-in one is kept as text: peers do not add tokens.
  m_strMethod = aLine.substr(0, firstSpace);
  m_pMethod = CRtHttpAtomList::Instance()->Lookup(m_strMethod, false);
  if (!CRtHttpAtomList::IsMethod(m_pMethod)) m_pMethod = nullptr;
  if (m_pMethod == CRtHttpAtomList::Post) SetCheckContentLength(true);
  m_strPath = aLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
  // A target with a space in it fails here: "GET /a b HTTP/1.1" leaves "b HTTP/1.1", which is not
  // eight characters long.
  std::string_view version = aLine.substr(secondSpace + 1);
  if (version.size() == 8 && strncasecmp(version.data(), "HTTP/1.1", 8) == 0) {
    m_nVersion = 11;
  } else if (version.size() == 8 && strncasecmp(version.data(), "HTTP/1.0", 8) == 0) {
    m_nVersion = 10;
  } else {
    RT_LOG_ERROR("CRtHttpRequestHead::ParseFirstLine_t, unknow HTTP version. aLine=" << CRtString(aLine) << " this="
                                                                                     << static_cast<const void*>(this));
    return IsLaterMajorVersion(version) ? Refuse(505) : false;
  }
  return true;
}

CRtString CRtHttpRequestHead::Flatten() const {
  CRtString text;
  text.reserve(256);
  text += m_strMethod;
  text += ' ';
  text += m_strPath;
  text += " HTTP/";
  // The version must be 10 or 11 by now; a new or cleared head has 0 and runs into the assertion.
  if (m_nVersion == 10) {
    text += "1.0";
  } else if (m_nVersion == 11) {
    text += "1.1";
  } else {
    RT_ASSERTE(false);
  }
  text += "\r\n";
  FlattenHeaders(text);
  return text;
}

void CRtHttpRequestHead::Clear() {
  CRtHttpHeaderArray::Clear();
  m_pMethod = nullptr;
  m_strMethod.clear();
  m_nVersion = 0;
  m_strPath.clear();
}
