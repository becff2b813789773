#pragma once
// A parsed "http", "https" or "file" URL: scheme, host, port and path (with query and fragment).

#include <cstdint>

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtString.h"

class CRtHttpUrl : public CRtReferenceControlT<CRtMutexThread> {
 public:
  // False when the text is no URL of the three schemes with a host (none for "file"), or holds a
  // control character.
  bool Init(const CRtString& aText);
  // "host" or "host:port"; a missing, zero or unreadable port is the scheme's default. False
  // without a host, or with a control character.
  bool SetHostPort(const CRtString& aText);
  // An empty path is "/". False, and the path unchanged, for a path with a control character.
  bool SetPath(const CRtString& aPath);
  void SetPort(uint16_t aPort);

  CRtString GetScheme() const { return m_strScheme; }
  // The host as written, without the brackets of an IPv6 literal.
  CRtString GetHost() const { return m_strHost; }
  uint16_t GetPort() const { return m_wPort; }
  CRtString GetPath() const { return m_strPath; }
  // 80 for "http", 443 for "https", else 0.
  uint16_t GetDefaultPort() const;
  // The host, and ":" and the port when forced or not the default.
  CRtString GetHostPort(bool aForcePort) const;
  CRtString GetUrlText();

 private:
  CRtString m_strUrlText;
  CRtString m_strScheme;
  CRtString m_strPath;
  CRtString m_strHost;
  uint16_t m_wPort = 0;
};
