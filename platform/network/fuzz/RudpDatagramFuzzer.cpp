// libFuzzer entry for the reliable-UDP datagram decoder: the acknowledgement block, then every
// internal packet until the datagram ends or a packet is malformed, and each packet written
// back must read again as the same packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/network/BitStream.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtRudpAckRanges.h"
#include "platform/network/RtRudpPacket.h"
#include "platform/network/RtRudpPacketCodec.h"

namespace {

bool SamePacket(const RtRudpPacket& aLeft, const RtRudpPacket& aRight) {
  const bool sameData = (!aLeft.data && !aRight.data) ||
                        (aLeft.data && aRight.data && aLeft.data->FlattenChained() == aRight.data->FlattenChained());
  return sameData && aLeft.pduType == aRight.pduType && aLeft.reliability == aRight.reliability &&
         aLeft.splitPacketCount == aRight.splitPacketCount;
}

void CheckRoundTrip(const RtRudpPacket& aPacket) {
  BitStream written;
  CRtRudpPacketCodec::Write(written, aPacket);
  RtRudpPacket again;
  const char* field = "";
  bool lengthRead = false;
  uint32_t length = 0;
  if (!CRtRudpPacketCodec::Read(written, again, field, lengthRead, length) || !SamePacket(aPacket, again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  if (aSize < 3) return 0;  // two bytes or fewer are handshake datagrams
  BitStream stream(aData, static_cast<unsigned>(aSize), false);
  bool hasAcks = false;
  if (!stream.ReadBit(hasAcks)) return 0;
  std::vector<CRtRudpAckRanges::Range> ranges;
  if (hasAcks && !CRtRudpAckRanges::Read(stream, ranges)) return 0;
  for (const auto& range : ranges) {
    if (range.maxIndex < range.minIndex) std::abort();
  }
  while (stream.GetNumberOfUnreadBits() >= 8) {
    RtRudpPacket packet;
    const char* field = "";
    bool lengthRead = false;
    uint32_t length = 0;
    const bool read = CRtRudpPacketCodec::Read(stream, packet, field, lengthRead, length);
    if (!read) {
      if (packet.data) std::abort();  // a failed read holds nothing
      break;
    }
    if (packet.data && packet.data->GetChainedLength() >= CRtRudpPacketCodec::kMaxPayload) std::abort();
    CheckRoundTrip(packet);
  }
  return 0;
}
