/*
 * Destroys the payload chain a packet owns, both when the packet dies and when Reset() prepares it
 * for reuse, so code that hands the chain on must set data to null first.
 */
#include "platform/network/RtRudpPacket.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"

RtRudpPacket::~RtRudpPacket() {
  if (data) {
    RT_LOG_DEBUG("RtRudpPacket::~RtRudpPacket, data not null! len=" << data->GetChainedLength()
                                                                    << " this=" << static_cast<void*>(this));
    data->DestroyChained();
  }
}

void RtRudpPacket::Reset() {
  if (data) data->DestroyChained();
  data = nullptr;
  packetNo = 0;
  priority = 2;
  reliability = 0;
  channelID = 0;
  orderingID = 0;
  splitPacketID = 0;
  splitPacketIndex = 0;
  splitPacketCount = 0;
  creationTime = 0;
  sendTime = 0;
  copied = false;
  resendsLeft = 0;
  pduType = 0;
}
