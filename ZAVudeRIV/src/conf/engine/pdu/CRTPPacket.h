#pragma once

#include <cstdint>
#include <vector>

// One RTP packet of the audio path, held as its bytes.
class CRTPPacket {
 public:
  static constexpr int32_t kMinimumCapacity = 1152;

  CRTPPacket(const uint8_t* aData, int32_t aLength);
  virtual ~CRTPPacket() = default;

  void SetData(const uint8_t* aData, int32_t aLength);
  // Writes the synchronisation source into bytes 8 to 11, in network order.
  void SetSSRC(uint32_t aSsrc);

  uint8_t* GetData() { return m_buffer.data(); }
  int32_t GetLength() const { return m_nLength; }
  int32_t GetPayloadLength() const { return m_nPayloadLength; }
  int32_t GetCapacity() const { return static_cast<int32_t>(m_buffer.size()); }
  // Fixed header, contributing sources and, with the X bit, the extension (its 4-byte header and
  // its words); never more than the packet holds.
  int32_t GetHeaderLength() const;

 private:
  std::vector<uint8_t> m_buffer;
  int32_t m_nPayloadLength = 0;
  int32_t m_nLength = 0;
};
