#pragma once
// An absolute "http" or "https" URL, split into the parts a channel needs to reach it.

#include <cstdint>

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtString.h"

class CRtHttpUrl : public CRtReferenceControlT<CRtMutexThread> {
 public:
  // False when the text is no absolute http or https URL with a host and a valid port.
  bool Init(const CRtString& aText);

  const CRtString& GetScheme() const { return m_strScheme; }
  // The host as written, without the brackets of an IPv6 literal.
  const CRtString& GetHostName() const { return m_strHost; }
  uint16_t GetPort() const { return m_wPort; }
  // The path with query and fragment; "/" when the URL has none.
  const CRtString& GetPath() const { return m_strPath; }
  const CRtString& GetUrlText() const { return m_strUrl; }
  // "host:port", or only the host when the port is the scheme's default and not forced.
  CRtString GetHostPort(bool aForcePort) const;

 private:
  uint16_t DefaultPort() const { return m_strScheme == "https" ? 443 : 80; }

  CRtString m_strUrl;
  CRtString m_strScheme;
  CRtString m_strHost;
  uint16_t m_wPort = 0;
  CRtString m_strPath;
};
