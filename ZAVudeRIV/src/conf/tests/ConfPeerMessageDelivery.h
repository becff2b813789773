#pragma once
// Feeds a business object one control message as the data exchange delivers it: the relay names
// the sender by the message's path, whatever the message itself claims.

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "platform/sdemp/CSdempClientPdu.h"

inline void DeliverPeerMessage(CTBConfBusiness& aEngine, uint16_t aSender, CTBPduSwstpMsgData& aPdu) {
  const std::string bytes = CTBMemArchive::BytesOf(aPdu);
  const std::string path = offline_meeting::SeqID(aSender);
  CSdempClientPduMessageData data(path.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<uint32_t>(bytes.size()));
  CTBConfBusiness::OnConfMessage(&aEngine, 1, SDEMP_MSG_TYPE_CLIENT_DATA, 0, data.GetLength(),
                                 const_cast<unsigned char*>(data.GetBuffer()));
}
