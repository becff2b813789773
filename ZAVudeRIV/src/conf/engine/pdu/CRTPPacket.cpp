/*
 * Keeps a copy of a packet's bytes and derives header and payload lengths from them. SetData
 * refills the same buffer, which grows but never shrinks, so m_nLength and not the capacity says
 * where the packet ends.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CRTPPacket.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kFixedHeaderBytes = 12;
constexpr int32_t kExtensionHeaderBytes = 4;

}  // namespace

CRTPPacket::CRTPPacket(const uint8_t* aData, int32_t aLength)
    : m_buffer(std::max(aLength, kMinimumCapacity), 0) {
  SetData(aData, aLength);
}

void CRTPPacket::SetData(const uint8_t* aData, int32_t aLength) {
  const int32_t length = aData ? std::max(aLength, 0) : 0;
  if (GetCapacity() < length) m_buffer.assign(length, 0);
  if (length) std::memcpy(m_buffer.data(), aData, length);
  // Set before GetHeaderLength runs, since that reads m_nLength to bound its result.
  m_nLength = length;
  m_nPayloadLength = length - GetHeaderLength();
}

int32_t CRTPPacket::GetHeaderLength() const {
  if (m_nLength < kFixedHeaderBytes) return m_nLength;
  const uint8_t first = m_buffer[0];
  // With a first byte of 0x92, two contributing sources give 12 + 8 = 20; the X bit then adds 4
  // bytes and, if the length field says 1, one 32-bit word, making 28.
  int32_t length = kFixedHeaderBytes + 4 * (first & 0x0F);
  const bool extension = (first & 0x10) != 0;
  if (extension && length + kExtensionHeaderBytes <= m_nLength) {
    // The extension header is a profile word and a length in 32-bit words, both big-endian.
    const int32_t words = (m_buffer[length + 2] << 8) | m_buffer[length + 3];
    length += kExtensionHeaderBytes + 4 * words;
  }
  return std::min(length, m_nLength);
}

void CRTPPacket::SetSSRC(uint32_t aSsrc) {
  if (m_nLength < kFixedHeaderBytes) return;
  m_buffer[8] = static_cast<uint8_t>(aSsrc >> 24);
  m_buffer[9] = static_cast<uint8_t>(aSsrc >> 16);
  m_buffer[10] = static_cast<uint8_t>(aSsrc >> 8);
  m_buffer[11] = static_cast<uint8_t>(aSsrc);
}
