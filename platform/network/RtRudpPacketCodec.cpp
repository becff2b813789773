/*
 * Turns a packet into its bit-level form and back, and computes how much payload fits a datagram.
 * Write() and Read() must keep the same field order and conditions: kind, reliability, optional
 * channel and ordering, optional packet number, split fields, length, then byte-aligned payload.
 * HeaderBits() counts the part before the split flag, and the size functions build on it, so a
 * change to the fields must be made in all of them.
 */
#include "platform/network/RtRudpPacketCodec.h"

#include "platform/network/BitStream.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtRudpPacket.h"

namespace {

// aBits must not exceed 8, since there is one byte to read into; aValue is left alone when the
// read fails.
bool ReadSmall(BitStream& aStream, int aBits, uint32_t& aValue) {
  unsigned char byte = 0;
  if (!aStream.ReadBits(&byte, aBits)) return false;
  aValue = byte;
  return true;
}

}  // namespace

// Goes out low byte first whatever the host's byte order: 0x1234 is written as 34 12.
void CRtRudpPacketCodec::WriteU16(BitStream& aStream, uint16_t aValue) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(aValue), static_cast<unsigned char>(aValue >> 8)};
  aStream.WriteBits(bytes, 16);
}

bool CRtRudpPacketCodec::ReadU16(BitStream& aStream, uint16_t& aValue) {
  unsigned char bytes[2];
  if (!aStream.ReadBits(bytes, 16)) return false;
  aValue = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

// Kind and reliability take 8 + 3 = 11 bits; channel and ordering number add 5 + 16, making 32; a
// packet number adds 16. A reliable ordered packet thus needs 48.
uint32_t CRtRudpPacketCodec::HeaderBits(uint32_t aReliability) {
  const uint32_t base = RtRudpPacket::IsOrdered(aReliability) ? 32 : 11;
  return RtRudpPacket::IsReliable(aReliability) ? base + 16 : base;
}

// Adding 25, which is the 18 bits of Fits() plus 7, rounds up to whole bytes. For MTU 1500 and
// RUDP_RELIABLE: (27 + 25) / 8 = 6, so 1466 bytes. The subtraction is unsigned, so the MTU must
// exceed the overhead.
uint32_t CRtRudpPacketCodec::MaxUnsplitPayload(uint32_t aMtu, uint32_t aReliability) {
  return aMtu - 28 - (HeaderBits(aReliability) + 25) / 8;
}

// Same rounding with the 68 bits of a split packet: (27 + 75) / 8 = 12 leaves 1460 bytes at MTU
// 1500.
uint32_t CRtRudpPacketCodec::FragmentPayload(uint32_t aMtu, uint32_t aReliability) {
  return aMtu - 28 - (HeaderBits(aReliability) + 75) / 8;
}

bool CRtRudpPacketCodec::Fits(uint32_t aBitsUsed, uint32_t aMtu, uint32_t aReliability, uint32_t aPayload,
                              bool aSplit) {
  // The 224 bits are the 28 bytes taken off above. At MTU 1500 an empty datagram takes 1466
  // reliable bytes, 27 + 11728 + 18 = 11773 of 11776 bits, but not 1467. The 64-bit sum cannot
  // wrap on a large payload.
  return uint64_t(aBitsUsed) + HeaderBits(aReliability) + 8ull * aPayload + (aSplit ? 68 : 18) <=
         8ull * aMtu - 224;
}

void CRtRudpPacketCodec::Write(BitStream& aStream, const RtRudpPacket& aPacket) {
  aStream.WriteBits(&aPacket.pduType, 8);
  const auto reliability = static_cast<unsigned char>(aPacket.reliability);
  aStream.WriteBits(&reliability, 3);
  if (RtRudpPacket::IsOrdered(aPacket.reliability)) {
    aStream.WriteBits(&aPacket.channelID, 5);
    WriteU16(aStream, aPacket.orderingID);
  }
  if (RtRudpPacket::IsReliable(aPacket.reliability)) WriteU16(aStream, aPacket.packetNo);
  if (aPacket.splitPacketCount != 0) {
    aStream.WriteOneBit();
    WriteU16(aStream, aPacket.splitPacketID);
    aStream.WriteCompressed(aPacket.splitPacketIndex);
    aStream.WriteCompressed(aPacket.splitPacketCount);
  } else {
    aStream.WriteZeroBit();
  }
  // The length field has 16 bits, so a chain must stay below 65536 bytes, and below kMaxPayload
  // for Read() to accept it.
  const uint16_t length = aPacket.data ? static_cast<uint16_t>(aPacket.data->GetChainedLength()) : 0;
  aStream.WriteCompressed(length);
  if (length == 0) return;
  bool first = true;
  for (const CRtMessageBlock* block = aPacket.data; block; block = block->GetNext()) {
    const uint32_t blockLength = block->GetTopLevelLength();
    // Empty blocks are skipped so that the first block with bytes does the aligning; later ones
    // then follow on a byte boundary.
    if (blockLength == 0) continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(block->GetTopLevelReadPtr());
    if (first)
      aStream.WriteAlignedBytes(bytes, static_cast<int>(blockLength));  // pads to the byte boundary
    else
      aStream.Write(reinterpret_cast<const char*>(bytes), blockLength);
    first = false;
  }
}

// On failure aFailedField names the field and aPacket may be partly filled. data must be null on
// entry, because it is overwritten without being destroyed.
bool CRtRudpPacketCodec::Read(BitStream& aStream, RtRudpPacket& aPacket, const char*& aFailedField,
                              bool& aLengthRead, uint32_t& aLength) {
  aLengthRead = false;
  aLength = 0;
  uint32_t value = 0;
  if (!ReadSmall(aStream, 8, value)) return aFailedField = "pduType", false;
  aPacket.pduType = static_cast<uint8_t>(value);
  if (!ReadSmall(aStream, 3, value)) return aFailedField = "reliability", false;
  aPacket.reliability = value;
  if (RtRudpPacket::IsOrdered(aPacket.reliability)) {
    if (!ReadSmall(aStream, 5, value)) return aFailedField = "channelID", false;
    aPacket.channelID = static_cast<uint8_t>(value);
    if (!ReadU16(aStream, aPacket.orderingID)) return aFailedField = "orderingID", false;
  }
  if (RtRudpPacket::IsReliable(aPacket.reliability) && !ReadU16(aStream, aPacket.packetNo))
    return aFailedField = "packetNo", false;
  bool split = false;
  if (!aStream.ReadBit(split)) return aFailedField = "isSplitPacket", false;
  if (split) {
    if (!ReadU16(aStream, aPacket.splitPacketID)) return aFailedField = "splitPacketID", false;
    if (!aStream.ReadCompressed(aPacket.splitPacketIndex)) return aFailedField = "splitPacketIndex", false;
    if (!aStream.ReadCompressed(aPacket.splitPacketCount)) return aFailedField = "splitPacketCount", false;
  } else {
    aPacket.splitPacketIndex = 0;
    aPacket.splitPacketCount = 0;
  }
  uint16_t length = 0;
  aLengthRead = aStream.ReadCompressed(length);
  aLength = length;
  // The limit protects the fixed buffer below. aLength is already set, so the caller can still see
  // a length that was refused.
  if (!aLengthRead || length >= kMaxPayload) return aFailedField = "byteLength", false;
  // Write() adds no alignment for an empty payload, so the stream must be left unaligned here too.
  if (length == 0) return true;
  unsigned char payload[kMaxPayload] = {};
  if (!aStream.ReadAlignedBytes(payload, length)) return aFailedField = "data", false;
  // The block only borrows the stack buffer, and both end with this call, so the packet takes a
  // duplicated chain that it owns.
  CRtMessageBlock block(length, reinterpret_cast<const char*>(payload), CRtMessageBlock::DONT_DELETE, length);
  aPacket.data = block.DuplicateChained();
  return true;
}
