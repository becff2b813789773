// Roll call, server recording and CDN publishing: meeting services that live in resources.

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfEduEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduAttendance.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"

namespace {

std::string CallRollPath(int aCaller) { return "/MeetingMgr/CallRoll/" + std::to_string(aCaller); }

// For caller 5 and answerer 9 the path ends in "5_9". It stands beside the roll's node "5", not
// under it, so an answer is a node to be deleted on its own.
std::string AnswerPath(int aCaller, int aAnswerer) {
  return "/MeetingMgr/CallRoll/" + std::to_string(aCaller) + "_" + std::to_string(aAnswerer);
}

const std::string kCdnPath = "/MeetingMgr/CDN";
// What the local tree answers a write it cannot take.
constexpr int kWriteRefused = 104;
constexpr uint8_t kBinary = 3;

}  // namespace

// The index is raised before the send so that the PDU carries the new number, and it stays raised
// if the send fails. Calling SendCallRoll directly repeats the current number.
int CTBConfBusiness::SendStartCallRoll(uint32_t aValue) {
  ++m_nCallRollIndex;
  const int result = SendCallRoll(aValue);
  TB_LOG_INFO("CTBConfBusiness::SendStartCallRoll() - nRet/m_nCallRollIndex = " << result << "," << m_nCallRollIndex);
  return result;
}

int CTBConfBusiness::SendCallRoll(uint32_t aValue) {
  CTBPduAttendance pdu(m_myUser.uid, GetMyUserId(), 1, static_cast<uint32_t>(m_nCallRollIndex), aValue);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const std::string path = CallRollPath(m_myUser.uid);
  return _SendResourceUpdate(3, ModifyOrCreate(path), 2, path, {}, 0, 0, 0, archive.GetBuffer(), archive.GetLength());
}

// Ends the roll by deleting its node. The result is 0 even when the delete fails; the failure
// shows in the log alone.
int CTBConfBusiness::SendStopCallRoll() {
  const int result = _SendResourceUpdate(3, 2, 2, CallRollPath(m_myUser.uid), {}, 0, 0, 0, nullptr, 0);
  TB_LOG_INFO("CTBConfBusiness::SendStopCallRoll() - nRet/m_nCallRollIndex = " << result << "," << m_nCallRollIndex);
  return 0;
}

// Answers the roll last received, whose caller OnRecvCallRoll left in m_nPathIndex. The node has
// no content: its path already names both sides.
int CTBConfBusiness::SendCallRollResponse() {
  const int result = _SendResourceUpdate(3, 1, 2, AnswerPath(m_nPathIndex, m_myUser.uid), {}, 0, 0, 0, nullptr, 0);
  TB_LOG_INFO("CTBConfBusiness::SendCallRollResponse() - nRet/m_nPathIndex = " << result << "," << m_nPathIndex);
  return result;
}

// Action 2 means that the roll has ended: the local answer is deleted and the handler is told. For
// other actions a node without data still reaches the handler, with the value of a fresh PDU.
void CTBConfBusiness::OnRecvCallRoll(TBUserID aCaller, const uint8_t* aData, uint32_t aLength, uint8_t aAction) {
  m_nPathIndex = aCaller;
  TB_LOG_INFO("CTBFrameLogic::OnRecvCallRoll() - action/m_nPathIndex = " << aAction << "," << m_nPathIndex);
  if (aAction == 2) {
    _SendResourceUpdate(3, 2, 2, AnswerPath(aCaller, m_myUser.uid), {}, 0, 0, 0, nullptr, 0);
    if (m_pEduEvHandler) m_pEduEvHandler->OnStopCallRoll(aCaller);
    return;
  }
  CTBPduAttendance pdu;
  if (aData && aLength) {
    CTBMemArchive archive(const_cast<uint8_t*>(aData), aLength, false);
    pdu.SerializeFromArchive(archive);
  }
  if (m_pEduEvHandler) m_pEduEvHandler->OnRecvCallRoll(aCaller, pdu.GetValue());
}

// Returns 0 once the request is handed on and 1 for each failure. The code 10008, kept when there
// is no conference handle, goes to the log only.
int CTBConfBusiness::RequestServerRecord() {
  CTBGWReqPdu pdu(6, m_myUser.uid, 0);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const std::string path = "/GW/Req/6";
  // The tree takes no create over a node that stands, whatever its shape: the request would not go
  // out, though the write is handed on before the tree answers.
  int result = 10008;
  if (GetConfHandle())
    result = PathExists(path) ? kWriteRefused
                              : _SendResourceUpdate(kBinary, 1, 0, path, {}, 0, 0, 0, archive.GetBuffer(),
                                                    archive.GetLength());
  if (result != 0) {
    TB_LOG_ERROR("CTBConfBusiness::RequestServerRecord - sdemp_conf_modify ret =" << result);
    return 1;
  }
  TB_LOG_INFO("CTBConfBusiness::RequestServerRecord() succeed");
  return 0;
}

// Publishes the address to which the meeting is to be streamed. Returns 1 when the request was
// sent or the client's own already stands, and 0 when no address is configured or the write cannot
// be made.
int CTBConfBusiness::CallCDNGateway() {
  TB_LOG_INFO("CTBConfBusiness::CallCDNGateway");
  std::string url;
  m_confCfg.GetConfigText("CDNPublishURL", url);
  if (url.empty()) return 0;
  // Only the entry before the first semicolon is used. From "h/a/b/c;z" the host is "h", the
  // application "a" and the stream "b/c"; parts left empty get the defaults below.
  url = url.substr(0, url.find(';'));
  std::string host, application, stream;
  if (!url.empty()) {
    if (url.rfind("rtmp://", 0) == 0) url.erase(0, 7);
    const size_t first = url.find('/');
    host = url.substr(0, first);
    if (first != std::string::npos) {
      const size_t second = url.find('/', first + 1);
      application = url.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
      if (second != std::string::npos) stream = url.substr(second + 1);
    }
  }
  if (host.empty()) m_confCfg.GetConfigText("CDNDefaultHost", host);
  if (application.empty()) application = "live";
  if (stream.empty()) stream = std::to_string(m_dwAllocateConfID);
  // A request that stands is this client's own, or another's (a former host's, an attendee's) that
  // would have the meeting published where this one did not ask: that one is replaced.
  const bool exists = PathExists(kCdnPath);
  // A writer of 0 means that no request is known, so a local uid of 0 must not count as a match.
  if (exists && m_myUser.uid != 0 && m_uidCdnWriter == m_myUser.uid) return 1;
  // What stands there without being a request (a folder) takes no request's change.
  if (exists && m_uidCdnWriter == 0) {
    TB_LOG_ERROR("CTBConfBusiness::CallCDNGateway - no request stands at the path, ret =" << kWriteRefused);
    return 0;
  }
  CTBPduCDNCall pdu(host.c_str(), application.c_str(), stream.c_str());
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const uint32_t length = archive.GetLength() & 0xFFFF;
  if (_SendResourceUpdate(3, exists ? 3 : 1, 0, kCdnPath, {}, 0, 0, 0, archive.GetBuffer(), length) != 0) return 0;
  // Noted at once, so that a second call finds its own request without waiting for
  // OnRecvCdnRequest.
  m_uidCdnWriter = m_myUser.uid;
  return 1;
}

// Returns 1 when nothing stands at the path. The writer is reset only after the delete was handed
// on, so a failed one leaves the known writer in place.
int CTBConfBusiness::CallCDNGatewayClose() {
  TB_LOG_INFO("CTBConfBusiness::CallCDNGatewayClose");
  if (!PathExists(kCdnPath)) return 1;
  if (_SendResourceUpdate(3, 2, 0, kCdnPath, {}, 0, 0, 0, nullptr, 0) != 0) return 0;
  m_uidCdnWriter = 0;
  return 1;
}

// Keeps the writer that CallCDNGateway checks. A delete, or a node that is not binary, leaves 0:
// no request stands there.
void CTBConfBusiness::OnRecvCdnRequest(const sdemp_update_record& aItem) {
  m_uidCdnWriter = aItem.action == 2 || aItem.data_type != kBinary ? 0 : TBWriterRules::WriterOf(aItem);
}
