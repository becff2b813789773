/*
 * Turns a block into a PDU object of the class selected by its leading type. DecodePdu peeks at
 * the type, has Create build an empty object, then lets that object's own Decode read both type
 * and body. The object reaches the caller, with one reference taken, only after decoding succeeds;
 * on a returned error the caller's pointer is null.
 */
#include "platform/serverpdu/AIOServerPduDecoder.h"

#include "platform/network/RtLog.h"
#include "platform/serverpdu/ApplicationDataPdu.h"
#include "platform/serverpdu/ClientDBQuery.h"
#include "platform/serverpdu/ClientDBQueryResponse.h"
#include "platform/serverpdu/ClientJoinConferenceRequest.h"
#include "platform/serverpdu/ClientJoinConferenceResponse.h"
#include "platform/serverpdu/CloseMeeting.h"
#include "platform/serverpdu/CreateMeeting.h"
#include "platform/serverpdu/CreateMeetingResponse.h"
#include "platform/serverpdu/GwGetService.h"
#include "platform/serverpdu/GwGetServiceResponse.h"
#include "platform/serverpdu/GwPingResponse.h"
#include "platform/serverpdu/GwPingResuqestEx.h"
#include "platform/serverpdu/GwRecordConference.h"
#include "platform/serverpdu/GwReportConference.h"
#include "platform/serverpdu/ImPingRequest.h"
#include "platform/serverpdu/ImPingResponse.h"
#include "platform/serverpdu/InviteGatewayPdu.h"
#include "platform/serverpdu/InviteGatewayResponsePdu.h"
#include "platform/serverpdu/RegisterServerExPdu.h"
#include "platform/serverpdu/RegisterServerPdu.h"
#include "platform/serverpdu/RegisterServerResPdu.h"
#include "platform/serverpdu/TopConfServerChanged.h"
#include "platform/serverpdu/UnRegisterServerPdu.h"
#include "platform/serverpdu/UpdateSVRLoadPdu.h"
#include "platform/serverpdu/UpdateSVRStatusPdu.h"
#include "platform/serverpdu/UserLeaveNotify.h"

namespace {
template <class Pdu>
CAIOPduBase* Make() {
  // Needs a default constructor in Pdu. No reference is taken here, so DecodePdu must either take
  // one or delete the object.
  return new Pdu;
}

CAIOPduBase* Create(uint16_t type) {
  // Each kType must be a distinct compile-time constant, as duplicate case labels do not compile.
  // A new PDU class can be decoded only once it has a case here.
  switch (type) {
    case CRegisterServerPdu::kType: return Make<CRegisterServerPdu>();
    case CRegisterServerResPdu::kType: return Make<CRegisterServerResPdu>();
    case CUnRegisterServerPdu::kType: return Make<CUnRegisterServerPdu>();
    case CUpdateSVRStatusPdu::kType: return Make<CUpdateSVRStatusPdu>();
    case CUpdateSVRLoadPdu::kType: return Make<CUpdateSVRLoadPdu>();
    case CRegisterServerExPdu::kType: return Make<CRegisterServerExPdu>();
    case CApplicationDataPdu::kType: return Make<CApplicationDataPdu>();
    case CInviteGatewayPdu::kType: return Make<CInviteGatewayPdu>();
    case CInviteGatewayResponsePdu::kType: return Make<CInviteGatewayResponsePdu>();
    case CCloseMeeting::kType: return Make<CCloseMeeting>();
    case CCreateMeeting::kType: return Make<CCreateMeeting>();
    case CCreateMeetingResponse::kType: return Make<CCreateMeetingResponse>();
    case CTopConfServerChanged::kType: return Make<CTopConfServerChanged>();
    case CClientDBQuery::kType: return Make<CClientDBQuery>();
    case CClientDBQueryResponse::kType: return Make<CClientDBQueryResponse>();
    case CUserLeaveNotify::kType: return Make<CUserLeaveNotify>();
    case CImPingRequest::kType: return Make<CImPingRequest>();
    case CImPingResponse::kType: return Make<CImPingResponse>();
    case CGwPingResuqest::kType: return Make<CGwPingResuqest>();
    case CGwPingResponse::kType: return Make<CGwPingResponse>();
    case CGwPingResuqestEx::kType: return Make<CGwPingResuqestEx>();
    case CClientJoinConferenceRequest::kType: return Make<CClientJoinConferenceRequest>();
    case CClientJoinConferenceResponse::kType: return Make<CClientJoinConferenceResponse>();
    case CGwGetService::kType: return Make<CGwGetService>();
    case CGwGetServiceResponse::kType: return Make<CGwGetServiceResponse>();
    case CGwReportConference::kType: return Make<CGwReportConference>();
    case CGwRecordConference::kType: return Make<CGwRecordConference>();
    default: return nullptr;
  }
}
}  // namespace

RtResult CAIOServerPduDecoder::DecodePdu(CRtMessageBlock& block, CAIOPduBase*& pdu) {
  // Callers must pass in a null pointer: the old value is overwritten below without being
  // released.
  if (pdu) RtLogAssertFailed(__FILE__, __LINE__, "pdu==NULL");
  pdu = nullptr;
  uint16_t type = 0;
  // The final false keeps the read position in place, because Decode reads the type again from the
  // same block. If the read fails, type 0 goes through the same lookup.
  if (block.Read(&type, sizeof(type), nullptr, false) != RT_OK) type = 0;
  CAIOPduBase* made = Create(type);
  if (!made) {
    RT_LOG_WARN("CAIOServerPduDecoder::DecodePdu, unknown pdu type! type=" << type);
    return kUnknownPduType;
  }
  RtResult result;
  // Catching everything turns an exception from Decode into an ordinary error, so the half-filled
  // object still reaches the delete below.
  try {
    result = made->Decode(block);
  } catch (...) {
    RT_LOG_WARN("CGcServerPduDecoder::DecodePdu, catch an exception!");
    result = RT_ERROR_FAILURE;
  }
  if (result != RT_OK) {
    // A plain delete fits here because no reference has been taken and the pointer has not left
    // this function.
    delete made;
    return result;
  }
  // This reference passes to the caller, who must release it when done with the PDU.
  made->AddReference();
  pdu = made;
  return RT_OK;
}
