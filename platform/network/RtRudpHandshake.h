#pragma once
// The raw two-byte datagrams of the reliable-UDP handshake and the bodies of the connect
// request and response.

#include <cstdint>
#include <cstring>

#include "platform/network/RtMessageBlock.h"

namespace rudp_handshake {

inline constexpr unsigned char kSync[2] = {0x00, 0xFF};
inline constexpr unsigned char kReset[2] = {0x05, 0xFF};
inline constexpr unsigned char kIgnored[2] = {0x09, 0xFF};

inline constexpr uint8_t kVersion = 1;
inline constexpr uint32_t kMagic = 0x12345678;
inline constexpr uint32_t kConnectRequestLength = 11;
inline constexpr uint8_t kAccepted = 0;
inline constexpr uint8_t kRefused = 0x35;

// True when the datagram is exactly those two bytes.
inline bool Is(const CRtMessageBlock& aData, const unsigned char (&aRaw)[2]) {
  unsigned char bytes[2];
  return aData.GetChainedLength() == 2 &&
         const_cast<CRtMessageBlock&>(aData).Read(bytes, 2, nullptr, false) == RT_OK &&
         std::memcmp(bytes, aRaw, 2) == 0;
}

}  // namespace rudp_handshake
