#pragma once
// Packet numbers received and not yet acknowledged, as sorted disjoint inclusive ranges, and
// their wire form: the acknowledgement block of a datagram.

#include <cstddef>
#include <cstdint>
#include <vector>

class BitStream;

class CRtRudpAckRanges {
 public:
  struct Range {
    uint16_t minIndex;
    uint16_t maxIndex;
  };

  // A number already held changes nothing; neighbours merge.
  void Insert(uint16_t aNumber);
  bool IsEmpty() const { return m_ranges.empty(); }
  size_t Size() const { return m_ranges.size(); }
  void Clear() { m_ranges.clear(); }
  const std::vector<Range>& GetRanges() const { return m_ranges; }

  // Writes as many leading ranges as the bit budget allows and removes them.
  void WriteAndRemove(BitStream& aStream, uint32_t aBudgetBits);
  // False for a missing field or a range whose maximum is below its minimum.
  static bool Read(BitStream& aStream, std::vector<Range>& aRanges);

 private:
  std::vector<Range> m_ranges;
};
