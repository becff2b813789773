#pragma once

#include <cstddef>
#include <cstdint>

class CRtInetAddr;

// Key of a UDP endpoint's transports: the peer's and the local IPv4 address and port, in
// network byte order as stored.
class CRtPairInetAddr {
 public:
  CRtPairInetAddr(const CRtInetAddr& aPeer, const CRtInetAddr& aLocal);

  bool operator==(const CRtPairInetAddr& aRight) const {
    return m_dwPeerIP == aRight.m_dwPeerIP && m_wPeerPort == aRight.m_wPeerPort &&
           m_dwLocalIP == aRight.m_dwLocalIP && m_wLocalPort == aRight.m_wLocalPort;
  }

  // The XOR of the four fields, folded with arithmetic shifts.
  struct Hash {
    size_t operator()(const CRtPairInetAddr& aKey) const {
      int32_t h = static_cast<int32_t>(aKey.m_dwPeerIP ^ aKey.m_wPeerPort ^ aKey.m_dwLocalIP ^ aKey.m_wLocalPort);
      h ^= h >> 16;
      h ^= h >> 8;
      return static_cast<uint32_t>(h);
    }
  };

 private:
  uint32_t m_dwPeerIP;
  uint16_t m_wPeerPort;
  uint32_t m_dwLocalIP;
  uint16_t m_wLocalPort;
};
