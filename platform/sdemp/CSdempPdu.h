#pragma once
// The data-exchange PDUs: a one-byte type, then the body; DecodePdu builds the right class.
// Fixed-layout PDUs write their type and body through one byte stream; a body that does not
// fit or that is cut short gives 10001.

#include <cstdint>
#include <string>

#include "platform/network/RtByteStream.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/serverpdu/PduBase.h"

class CDempIncomingStreamChannelMgr;

enum : uint8_t {
  SDEMP_PDU_TYPE_PEER_REQUEST = 1,
  SDEMP_PDU_TYPE_MODIFY_REQUEST = 2,
  SDEMP_PDU_TYPE_TIME_SYNC_REQUEST = 3,
  SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE = 4,
  SDEMP_PDU_TYPE_DS_FULL_UPDATE = 6,
  SDEMP_PDU_TYPE_SET_BUFFER_SIZE = 7,
  SDEMP_PDU_TYPE_BUFFER_FULL_INDICATION = 8,
  SDEMP_PDU_TYPE_DELETE_CONF = 9,
  SDEMP_PDU_TYPE_DATA_SUBSCRIBE = 10,
  SDEMP_PDU_TYPE_REDUCE_BUFFER_SIZE = 11,
  SDEMP_PDU_TYPE_ACTION_LOG = 12,
  SDEMP_PDU_TYPE_CLIENT_DATA = 13,
  SDEMP_PDU_TYPE_CLIENT_DB_QUERY = 14,
  SDEMP_PDU_TYPE_KICKOUT = 15,
  SDEMP_PDU_TYPE_MEETING_CLOSE = 16,
  SDEMP_PDU_TYPE_STRING = 17,
};

using SdempStream = CRtByteStreamT<CRtMessageBlock>;

class CSdempPdu : public CPduBaseEx<unsigned char> {
 public:
  explicit CSdempPdu(unsigned char aType) : CPduBaseEx<unsigned char>(aType) {}

  int Encode(CRtMessageBlock& aBlock) override;
  int Decode(CRtMessageBlock& aBlock) override;
  uint32_t GetLength() override { return 1 + GetBodyLength(); }

  // 0 with one reference to a new PDU; 10013 for no data, 10001 for an unknown type or a body
  // that does not decode. Never throws.
  static int DecodePdu(CRtMessageBlock& aBlock, CSdempPdu*& aPdu, CDempIncomingStreamChannelMgr* aChannels);

 protected:
  virtual void EncodeBody(SdempStream& aStream) {}
  // False when a field does not fit what was received.
  virtual bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) { return true; }
  virtual uint32_t GetBodyLength() { return 0; }
  static uint32_t TextLength(const std::string& aText) { return 2 + static_cast<uint32_t>(aText.size()); }
  static void WriteText(SdempStream& aStream, const std::string& aText) { aStream.WriteString(aText.data(), aText.size()); }
};
