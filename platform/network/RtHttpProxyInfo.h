#pragma once
// One proxy server: where it is, what kind it is and the credentials collected for it.

#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtString.h"

#include <cstdint>

class CRtHttpProxyInfo : public CRtReferenceControlT<CRtMutexThread> {
public:
    enum PROXY_TYPE { HTTP_PROXY = 1, HTTPS_PROXY = 2, SOCK4_PROXY = 3, SOCK5_PROXY = 4 };

    CRtHttpProxyInfo() = default;

    // "host" or "host:port"; a missing or zero port becomes the type's default.
    RtResult Init(const CRtString& aHostAndPort, PROXY_TYPE aType);
    RtResult Init(const CRtString& aHost, uint16_t aPort, PROXY_TYPE aType);

    // Same host text and port; type and credentials do not count.
    bool operator==(const CRtHttpProxyInfo& aRight) const;

    int GetProxyType() const { return m_nProxyType; }
    const CRtString& GetHostName() const { return m_strHost; }
    uint16_t GetPort() const { return m_wPort; }
    const CRtString& GetUserName() const { return m_strUserName; }
    const CRtString& GetPassword() const { return m_strPassword; }
    const CRtString& GetAuthorization() const { return m_strAuthorization; }
    void SetUserName(const CRtString& aUserName) { m_strUserName = aUserName; }
    void SetPassword(const CRtString& aPassword) { m_strPassword = aPassword; }
    void SetAuthorization(const CRtString& aAuthorization) { m_strAuthorization = aAuthorization; }

private:
    CRtString m_strUserName;
    CRtString m_strPassword;
    CRtString m_strAuthorization;
    CRtString m_strHost;
    uint16_t m_wPort = 0;
    uint8_t m_byReserved = 1;
    int m_nProxyType = HTTP_PROXY;
};
