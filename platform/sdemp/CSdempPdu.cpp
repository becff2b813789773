/*
 * Writes PDUs into message blocks and reads them back. Encode and Decode handle the type byte and
 * leave the body to the virtual EncodeBody and DecodeBody; client data replaces both to link its
 * payload instead. DecodePdu looks at the type, has MakePdu create the matching object and lets
 * that object decode the whole block, type included.
 */
#include "platform/sdemp/CSdempPdu.h"

#include <memory>

#include "platform/network/RtLog.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"

int CSdempPdu::Encode(CRtMessageBlock& aBlock) {
  SdempStream os(aBlock);
  os << m_type;
  EncodeBody(os);
  // The stream remembers a failed write, so one check at the end covers the type and all body
  // fields.
  return os.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}

int CSdempPdu::Decode(CRtMessageBlock& aBlock) {
  SdempStream is(aBlock);
  uint8_t type = 0;
  is >> type;
  if (!is.IsGood()) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
  if (!DecodeBody(is, aBlock)) return RT_ERROR_FAILURE;
  // DecodeBody may return true after a numeric read that ran short; this check is what turns that
  // into a failure.
  return is.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}

int CSdempPduClientData::Encode(CRtMessageBlock& aBlock) {
  SdempStream os(aBlock);
  os << m_type;
  // A duplicate shares the bytes, so the output chain owns what is linked into it.
  if (payload) aBlock.Append(payload->DuplicateChained());
  return RT_OK;
}

int CSdempPduClientData::Decode(CRtMessageBlock& aBlock) {
  SdempStream is(aBlock);
  uint8_t type = 0;
  is >> type;
  // A payload from an earlier decode or from the constructor is released first, so decoding into a
  // used object does not leak it.
  if (payload) payload->DestroyChained();
  payload = nullptr;
  // The type is already read, so this is the body alone: a chain of 5 bytes leaves 4. With nothing
  // left, the payload stays null.
  const uint32_t rest = aBlock.GetChainedLength();
  if (rest == 0) return RT_OK;
  CRtMessageBlock* copy = aBlock.DuplicateChained();
  if (!copy) return RT_OK;
  // The duplicate shows what follows the type; the received chain is consumed.
  aBlock.AdvanceChainedReadPtr(rest);
  payload = copy->ReclaimGarbage();
  return RT_OK;
}

namespace {

// A new PDU class needs a case here, or DecodePdu refuses its type. The channels go only to the
// two PDUs that carry tree updates.
CSdempPdu* MakePdu(uint8_t aType, CDempIncomingStreamChannelMgr* aChannels) {
  switch (aType) {
    case SDEMP_PDU_TYPE_PEER_REQUEST: return new CSdempPduPeerRequest(aChannels);
    case SDEMP_PDU_TYPE_MODIFY_REQUEST: return new CSdempPduModifyRequest(aChannels);
    case SDEMP_PDU_TYPE_TIME_SYNC_REQUEST: return new CSdempPduTimeSyncRequest;
    case SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE: return new CSdempPduTimeSyncResponse;
    case SDEMP_PDU_TYPE_SET_BUFFER_SIZE: return new CSdempPduSetBufferSize;
    case SDEMP_PDU_TYPE_BUFFER_FULL_INDICATION: return new CSdempPduBufferFullIndication;
    case SDEMP_PDU_TYPE_DELETE_CONF: return new CSdempPduDeleteConf;
    case SDEMP_PDU_TYPE_DATA_SUBSCRIBE: return new CSdempPduDataSubscribe;
    case SDEMP_PDU_TYPE_REDUCE_BUFFER_SIZE: return new CSdempPduReduceBufferSize;
    case SDEMP_PDU_TYPE_ACTION_LOG: return new CSdempPduActionLog;
    case SDEMP_PDU_TYPE_CLIENT_DATA: return new CSdempPduClientData;
    case SDEMP_PDU_TYPE_CLIENT_DB_QUERY: return new CSdempPduClientDBQuery;
    case SDEMP_PDU_TYPE_KICKOUT: return new CSdempPduKickout;
    case SDEMP_PDU_TYPE_MEETING_CLOSE: return new CSdempMeetingClose;
    case SDEMP_PDU_TYPE_STRING: return new CSdempString;
    default: return nullptr;
  }
}

}  // namespace

int CSdempPdu::DecodePdu(CRtMessageBlock& aBlock, CSdempPdu*& aPdu, CDempIncomingStreamChannelMgr* aChannels) {
  aPdu = nullptr;
  uint8_t type = 0;
  // Looks at the type without consuming it, because Decode reads it again from the same block.
  const RtResult peeked = aBlock.Read(&type, 1, nullptr, false);
  if (peeked != RT_OK) return peeked;
  // Frees the PDU on every failure path below, so aPdu stays null unless decoding succeeds.
  std::unique_ptr<CSdempPdu> pdu(MakePdu(type, aChannels));
  if (!pdu) {
    RT_LOG_ERROR("[Sdemp]" << "CSdempPdu::DecodePdu, have no such pdu, pduType=" << static_cast<int>(type));
    return RT_ERROR_FAILURE;
  }
  int ret = RT_ERROR_FAILURE;
  try {
    ret = pdu->Decode(aBlock);
  } catch (...) {
    RT_LOG_ERROR("[Sdemp]" << "CSdempPdu::DecodePdu, decode catch exception, pduType=" << static_cast<int>(type));
    ret = RT_ERROR_FAILURE;
  }
  if (ret != RT_OK) {
    RT_LOG_ERROR("[Sdemp]" << "CSdempPdu::DecodePdu, decode pdu failed, pduType=" << static_cast<int>(type));
    return ret;
  }
  // This reference passes to the caller, who must release it.
  pdu->AddReference();
  aPdu = pdu.release();
  return RT_OK;
}
