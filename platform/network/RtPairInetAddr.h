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

  struct Hash {
    size_t operator()(const CRtPairInetAddr& aKey) const {
      uint64_t peer = uint64_t(aKey.m_dwPeerIP) << 16 | aKey.m_wPeerPort;
      uint64_t local = uint64_t(aKey.m_dwLocalIP) << 16 | aKey.m_wLocalPort;
      return static_cast<size_t>(peer * 0x9E3779B97F4A7C15ull ^ local);
    }
  };

 private:
  uint32_t m_dwPeerIP;
  uint16_t m_wPeerPort;
  uint32_t m_dwLocalIP;
  uint16_t m_wLocalPort;
};
