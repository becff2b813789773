// Control messages to other participants, with the gateway's copy under "/MeetingMgr/MsgData".

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"

namespace {

const std::string kGatewayPath = "/MeetingMgr/MsgData";
// Flags of a message the server relays: to the server, and with a target to that participant.
constexpr uint32_t kToServer = 2;
constexpr uint32_t kToOne = 3;

bool IsNormalClient(uint16_t aType) { return aType == 1 || aType == 3 || aType == 4; }

std::string TargetName(const CTBUserEx* aTarget) { return aTarget ? aTarget->szNameUtf8 : std::string("All"); }

}  // namespace

// A copy is due for a broadcast (null target) and for a target whose type is not 1, 3 or 4. A
// target of those three types gets one just for messages 1 and 2, and then needs status bit
// 0x20000 and a bound user. The null test comes first because the later line reads the target.
bool CTBConfBusiness::NeedsGatewayCopy(int32_t aMsg, const CTBUserEx* aTarget) {
  if (!aTarget || !IsNormalClient(aTarget->wClientType)) return true;
  return (aTarget->status & 0x20000) && aTarget->wClientType != 5 && aTarget->pBindUser && (aMsg == 1 || aMsg == 2);
}

// Publishes the message as a resource: the node is created if it is absent, then modified with the
// real message. A failure is logged and not returned, so the direct send that follows in
// SendMsgToPeer goes ahead regardless.
void CTBConfBusiness::CopyToGateway(CTBPduSwstpMsgData& aPdu, const CTBUserEx* aTarget) {
  const int32_t msg = aPdu.GetMsg();
  bool created = true;
  if (!PathExists(kGatewayPath)) {
    // The node is created with message number 0, and the real number goes back before the second
    // serialization. The PDU belongs to the caller and is sent to the peer afterwards, so a number
    // left at 0 would go out there too.
    aPdu.SetMsg(0);
    CTBMemArchive archive;
    aPdu.SerializeToArchive(archive);
    created = _SendResourceUpdate(3, 1, 0, kGatewayPath, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength()) == 0;
    aPdu.SetMsg(msg);
  }
  bool written = false;
  if (created) {
    CTBMemArchive archive;
    aPdu.SerializeToArchive(archive);
    written = _SendResourceUpdate(3, 3, 0, kGatewayPath, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength()) == 0;
  }
  if (written)
    TB_LOG_INFO("send msgdata to gateway succeed" << msg << "," << TargetName(aTarget).c_str());
  else
    TB_LOG_INFO("send msgdata to gateway failed" << msg << "," << TargetName(aTarget).c_str());
}

int CTBConfBusiness::SendPdu(CTBPduSwstpMsgData& aPdu, const CTBUserEx* aTarget) {
  CTBMemArchive archive;
  aPdu.SerializeToArchive(archive);
  // The length field is 16 bits wide, so this test must precede the cast: 65535 bytes still fit,
  // while 65536 would become 0.
  if (archive.GetLength() > 0xFFFF) return 10009;
  // The buffer points into the archive without owning it, so the archive has to live until the
  // send returns.
  const sdemp_buffer buffer{static_cast<uint16_t>(archive.GetLength()), reinterpret_cast<const char*>(archive.GetBuffer())};
  const int result = aTarget ? sdemp_send_to_peer(m_hConfHandle, aTarget->szSeqID, kToOne, &buffer)
                             : sdemp_send_to_peer(m_hConfHandle, "", kToServer, &buffer);
  if (result != 0) TB_LOG_ERROR("SdempWrapper_send_to_peer - sdemp_send_to_peer failed");
  return result;
}

// A null target sends to the server with target uid 0 in the PDU. The result is that of the direct
// send alone.
int CTBConfBusiness::SendMsgToPeer(int32_t aMsg, CTBUserEx* aTarget, int32_t aParam1, int32_t aParam2,
                                   int32_t aParam3, const char* aText) {
  if (aMsg != 50)
    TB_LOG_INFO("CTBConfBusiness::SendMsgToPeer - dwMsg,uid,dwParam1,dwParam2,dwParam3,"
                << aMsg << "," << TargetName(aTarget).c_str() << "," << aParam1 << "," << aParam2 << "," << aParam3
                << ",uid," << (aTarget ? static_cast<int>(aTarget->uid) : -1));
  CTBPduSwstpMsgData pdu(aTarget ? aTarget->uid : 0, aMsg, aParam1, aParam2, aParam3);
  if (aText) pdu.SetText(aText);
  pdu.SetSenderUid(m_myUser.uid);
  if (NeedsGatewayCopy(aMsg, aTarget)) CopyToGateway(pdu, aTarget);
  return SendPdu(pdu, aTarget);
}

// Stamps the caller's PDU with this user's uid. Large data is handed over before the target is
// looked up; otherwise a uid that is not found returns 1 and never turns into a broadcast.
int CTBConfBusiness::SendMsgToPeer(CTBPduSwstpMsgData* aPdu) {
  if (!aPdu) return 1;
  aPdu->SetSenderUid(m_myUser.uid);
  if (aPdu->GetData().size() > CSendToPeerLargeData::kPeerMessageDataLimit) return m_largeData.SendMsgToPeer(aPdu);
  CTBUserEx* target = GetUserByUid(aPdu->GetTargetUid());
  if (!target) return 1;
  if (NeedsGatewayCopy(aPdu->GetMsg(), target)) CopyToGateway(*aPdu, target);
  return SendPdu(*aPdu, target);
}
