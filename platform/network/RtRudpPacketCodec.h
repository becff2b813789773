#pragma once
// The bit layout of reliable-UDP internal packets inside a datagram, and the sizes that decide
// whether a payload is split and whether a packet still fits into the datagram being built.

#include <cstdint>

class BitStream;
class RtRudpPacket;

class CRtRudpPacketCodec {
 public:
  // A payload of this many bytes or more is refused by every reader.
  static constexpr uint32_t kMaxPayload = 1500;
  static constexpr uint32_t kDefaultMtu = 1200;

  // Header bits of a packet of that reliability, without split fields, length and payload.
  static uint32_t HeaderBits(uint32_t aReliability);
  static uint32_t MaxUnsplitPayload(uint32_t aMtu, uint32_t aReliability);
  static uint32_t FragmentPayload(uint32_t aMtu, uint32_t aReliability);
  static bool Fits(uint32_t aBitsUsed, uint32_t aMtu, uint32_t aReliability, uint32_t aPayload, bool aSplit);

  static void Write(BitStream& aStream, const RtRudpPacket& aPacket);
  // A 16-bit field: low byte first, each byte from its most significant bit.
  static void WriteU16(BitStream& aStream, uint16_t aValue);
  static bool ReadU16(BitStream& aStream, uint16_t& aValue);

  // Reads one packet into a reset record; on failure returns false, names the field that failed
  // and leaves the record holding no data. aLengthResult tells whether the length could be read.
  static bool Read(BitStream& aStream, RtRudpPacket& aPacket, const char*& aFailedField, bool& aLengthRead,
                   uint32_t& aLength);
};
