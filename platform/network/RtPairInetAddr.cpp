/*
 * Builds a transport's lookup key from two addresses, turning the ports into network order: port
 * 80 is stored as bytes 00 50.
 */
#include "platform/network/RtPairInetAddr.h"

#include <arpa/inet.h>

#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"

CRtPairInetAddr::CRtPairInetAddr(const CRtInetAddr& aPeer, const CRtInetAddr& aLocal)
    : m_dwPeerIP(aPeer.GetIpAddrInNetworkOrder()),
      m_wPeerPort(htons(aPeer.GetPort())),
      m_dwLocalIP(aLocal.GetIpAddrInNetworkOrder()),
      m_wLocalPort(htons(aLocal.GetPort())) {
  RT_ASSERTE(m_wPeerPort && m_wLocalPort);
}
