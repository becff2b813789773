/*
 * Turns session PDUs into messages and back, with one Fields list per class serving for writing,
 * reading and measuring. DecodePdu looks at the type byte, has Create make the matching object and
 * lets its Decode read the message from the type onwards. A payload, where a class has one, is
 * linked on or split off after the fields, so the fields must be done first.
 */
#include "platform/smpn/SmpnPduBase.h"

#include "platform/network/RtLog.h"
#include "platform/smpn/SmpnBindAudioPortAck.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "platform/smpn/SmpnKickUserOut.h"
#include "platform/smpn/SmpnPeerLeave.h"
#include "platform/smpn/SmpnSessionData.h"
#include "platform/smpn/SmpnSpeedLimit.h"
#include "platform/smpn/SmpnSplitSessionData.h"
#include "platform/smpn/SmpnSplitSessionDataHeader.h"
#include "platform/smpn/SmpnSubserverReportPeers.h"

RtResult CSmpnPduBase::Encode(CRtMessageBlock& block) {
  CRtByteStreamMb os(block);
  os << m_type;
  if (!os.IsGood()) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
  CPduFieldWriter writer(os);
  Fields(writer);
  if (writer.Failed()) return RT_ERROR_FAILURE;
  if (CSmpnPayload* payload = Payload()) payload->LinkBehind(block);
  return RT_OK;
}

RtResult CSmpnPduBase::Decode(CRtMessageBlock& block) {
  CRtByteStreamMb is(block);
  is >> m_type;
  if (!is.IsGood()) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
  CPduFieldReader reader(is, block);
  Fields(reader);
  if (reader.Failed()) return RT_ERROR_FAILURE;
  // Comes after the fields because everything past the read position becomes the payload.
  if (CSmpnPayload* payload = Payload()) payload->TakeRest(block);
  return RT_OK;
}

uint32_t CSmpnPduBase::GetLength() {
  CPduFieldLength length;
  Fields(length);
  // The 1 is the type byte: a CSmpnSpeedLimit has 2 + 4 bytes of fields and gives 7. A payload is
  // not counted.
  return 1 + length.Length();
}

namespace {
// A type without a case here cannot be received. Derived PDUs need their own case, as kType in the
// derived class hides the one it inherits.
CSmpnPduBase* Create(unsigned char type) {
  switch (type) {
    case CSmpnClientConnect::kType: return new CSmpnClientConnect;
    case CSmpnClientConnectResponse::kType: return new CSmpnClientConnectResponse;
    case CSmpnBindAudioPort::kType: return new CSmpnBindAudioPort;
    case CSmpnSessionData::kType: return new CSmpnSessionData;
    case CSmpnSpeedLimit::kType: return new CSmpnSpeedLimit;
    case CSmpnPeerjoin::kType: return new CSmpnPeerjoin;
    case CSmpnKickUserOut::kType: return new CSmpnKickUserOut;
    case CSmpnBindAudioPortAck::kType: return new CSmpnBindAudioPortAck;
    case CSmpnComboSessionData::kType: return new CSmpnComboSessionData;
    case CSmpnSplitSessionDataHeader::kType: return new CSmpnSplitSessionDataHeader;
    case CSmpnSplitSessionData::kType: return new CSmpnSplitSessionData;
    case CSmpnPeerLeave::kType: return new CSmpnPeerLeave;
    case CSmpnSubserverReportPeers::kType: return new CSmpnSubserverReportPeers;
    default: return nullptr;
  }
}
}  // namespace

RtResult CSmpnPduBase::DecodePdu(CRtMessageBlock& block, CSmpnPduBase*& pdu) {
  pdu = nullptr;
  unsigned char type = 0;
  // The type is read without moving the read position, because Decode reads it again.
  if (block.Read(&type, 1, nullptr, false) != RT_OK) type = 0;
  CSmpnPduBase* made = Create(type);
  if (!made) {
    RT_LOG_ERROR("[SMPN]" << "CSmpnPduBase::DecodePdu, have no such pdu, pduType=" << int(type));
    return RT_ERROR_FAILURE;
  }
  RtResult result;
  try {
    result = made->Decode(block);
  } catch (...) {
    RT_LOG_ERROR("[SMPN]" << "CSmpnPduBase::DecodePdu, decode catch exception, pduType=" << int(type));
    // An exception becomes an ordinary failure, so the new object is still deleted below.
    result = RT_ERROR_FAILURE;
  }
  if (result != RT_OK) {
    RT_LOG_ERROR("[SMPN]" << "CSmpnPduBase::DecodePdu, decode pdu failed, pduType=" << int(type));
    delete made;
    return result;
  }
  made->AddReference();
  pdu = made;
  return RT_OK;
}
