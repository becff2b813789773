/*
 * Sets a proxy's address from text and compares proxies by it; the text form of Init only splits
 * at the first colon and leaves the empty-host check and the default port to the other form.
 */
#include "platform/network/RtHttpProxyInfo.h"

#include "platform/network/RtUtilities.h"

#include <cstdlib>

RtResult CRtHttpProxyInfo::Init(const CRtString& aHostAndPort, PROXY_TYPE aType)
{
    const size_t colon = aHostAndPort.find(':');
    if (colon == CRtString::npos)
        return Init(aHostAndPort, 0, aType);
    // Text that does not start with a number gives 0, which selects the default port below.
    const int port = std::atoi(aHostAndPort.c_str() + colon + 1);
    return Init(aHostAndPort.substr(0, colon), uint16_t(port), aType);
}

RtResult CRtHttpProxyInfo::Init(const CRtString& aHost, uint16_t aPort, PROXY_TYPE aType)
{
    CRtString host = aHost;
    TrimLeft(host);
    TrimRight(host);
    m_strHost = host.find_first_not_of(' ') == CRtString::npos ? CRtString() : host;
    if (m_strHost.empty())
        return RT_ERROR_INVALID_ARG;
    m_nProxyType = aType;
    m_wPort = aPort != 0 ? aPort : (aType < SOCK4_PROXY ? 80 : 1080);
    m_strAuthorization.clear();
    return RT_OK;
}

bool CRtHttpProxyInfo::operator==(const CRtHttpProxyInfo& aRight) const
{
    return this == &aRight || (m_strHost == aRight.m_strHost && m_wPort == aRight.m_wPort);
}
