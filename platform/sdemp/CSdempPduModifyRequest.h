#pragma once
// A batch of tree updates (type 2) and a side's whole-tree announcement (type 1): a 5-byte head
// followed by one wire form per update, linked rather than copied.

#include "platform/sdemp/CSdempPdu.h"
#include "platform/sdemp/SdempData.h"

class CDempOutgoingStreamChannelMgr;

class CSdempPduModifyRequest : public CSdempPdu {
 public:
  // Decoding side: updates are read with the incoming channels.
  explicit CSdempPduModifyRequest(CDempIncomingStreamChannelMgr* aChannels,
                                  unsigned char aType = SDEMP_PDU_TYPE_MODIFY_REQUEST);
  CSdempPduModifyRequest(uint16_t aTimeStamp, const SdempDataList& aUpdates, CDempOutgoingStreamChannelMgr* aChannels,
                         unsigned char aType = SDEMP_PDU_TYPE_MODIFY_REQUEST);

  int Encode(CRtMessageBlock& aBlock) override;
  int Decode(CRtMessageBlock& aBlock) override;
  uint32_t GetLength() override { return 5; }

  uint16_t time_stamp = 0;
  SdempDataList updates;

 private:
  CDempIncomingStreamChannelMgr* m_incoming = nullptr;
  CDempOutgoingStreamChannelMgr* m_outgoing = nullptr;
};

class CSdempPduPeerRequest : public CSdempPduModifyRequest {
 public:
  explicit CSdempPduPeerRequest(CDempIncomingStreamChannelMgr* aChannels)
      : CSdempPduModifyRequest(aChannels, SDEMP_PDU_TYPE_PEER_REQUEST) {}
  // The time stamp is the current time in seconds, low 16 bits.
  CSdempPduPeerRequest(const SdempDataList& aUpdates, CDempOutgoingStreamChannelMgr* aChannels);
};
