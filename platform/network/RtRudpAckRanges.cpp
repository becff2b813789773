/*
 * Collects received packet numbers as ranges and turns them into the acknowledgement block of a
 * datagram and back. Insert keeps the vector sorted and free of touching ranges, which its own
 * binary search relies on. WriteAndRemove takes from the low end, and Read parses the same layout.
 */
#include "platform/network/RtRudpAckRanges.h"

#include <algorithm>

#include "platform/network/BitStream.h"
#include "platform/network/RtRudpPacketCodec.h"

namespace {
// One flag bit plus one 16-bit number; a true range needs the flag and two numbers, 33 bits.
constexpr uint32_t kSingleRangeBits = 17;
constexpr uint32_t kRangeBits = 33;
constexpr uint32_t kBlockOverheadBits = 50;

}  // namespace

void CRtRudpAckRanges::Insert(uint16_t aNumber) {
  auto after = std::upper_bound(m_ranges.begin(), m_ranges.end(), aNumber,
                                [](uint16_t number, const Range& range) { return number < range.minIndex; });
  if (after != m_ranges.begin()) {
    auto before = std::prev(after);
    if (aNumber <= before->maxIndex) return;
    // The sum is computed as int, so 65535 + 1 is 65536 and does not wrap round to match 0.
    if (aNumber == before->maxIndex + 1) {
      before->maxIndex = aNumber;
      // The number may close a gap: with 3-5 and 7-9 held, 6 extends the first to 3-6, then both
      // become 3-9.
      if (after != m_ranges.end() && after->minIndex == aNumber + 1) {
        before->maxIndex = after->maxIndex;
        m_ranges.erase(after);
      }
      return;
    }
  }
  if (after != m_ranges.end() && after->minIndex == aNumber + 1) {
    after->minIndex = aNumber;
    return;
  }
  m_ranges.insert(after, Range{aNumber, aNumber});
}

void CRtRudpAckRanges::WriteAndRemove(BitStream& aStream, uint32_t aBudgetBits) {
  size_t count = 0;
  uint32_t bits = 0;
  // With a budget of 100 and ranges of 33 bits, the tests see 50, 83 and 116, so two ranges are
  // taken.
  while (count < m_ranges.size() && count < 0xFFFF && bits + kBlockOverheadBits <= aBudgetBits) {
    bits += m_ranges[count].minIndex == m_ranges[count].maxIndex ? kSingleRangeBits : kRangeBits;
    ++count;
  }
  aStream.WriteCompressed(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const Range& range = m_ranges[i];
    if (range.minIndex == range.maxIndex) {
      aStream.WriteOneBit();
      CRtRudpPacketCodec::WriteU16(aStream, range.minIndex);
    } else {
      aStream.WriteZeroBit();
      CRtRudpPacketCodec::WriteU16(aStream, range.minIndex);
      CRtRudpPacketCodec::WriteU16(aStream, range.maxIndex);
    }
  }
  // Ranges that did not fit stay for a later datagram.
  m_ranges.erase(m_ranges.begin(), m_ranges.begin() + static_cast<std::ptrdiff_t>(count));
}

bool CRtRudpAckRanges::Read(BitStream& aStream, std::vector<Range>& aRanges) {
  aRanges.clear();
  uint16_t count = 0;
  if (!aStream.ReadCompressed(count)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    bool single = false;
    Range range{};
    // On failure aRanges may already hold the ranges read before the bad one.
    if (!aStream.ReadBit(single) || !CRtRudpPacketCodec::ReadU16(aStream, range.minIndex)) return false;
    if (single)
      range.maxIndex = range.minIndex;
    else if (!CRtRudpPacketCodec::ReadU16(aStream, range.maxIndex) || range.maxIndex < range.minIndex)
      return false;
    aRanges.push_back(range);
  }
  return true;
}
