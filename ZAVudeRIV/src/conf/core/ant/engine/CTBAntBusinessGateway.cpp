/*
 * Shares a document through a gateway that converts it, and carries the traffic with that gateway.
 * ShareDoc draws a document id and hands the file to m_serverConvert; requests are records in the
 * tree that SendGWReq creates and DelGWReq deletes under the same path. Messages go out with
 * SendToGateway, and replies come back through OnRecvGWMsg into m_serverConvert. Each method holds
 * m_storeMutex throughout, sink calls included.
 */
#include <fstream>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"

namespace {

constexpr uint8_t kGatewayPriority = 2;
constexpr uint32_t kToPathOwner = 1;

// Creation and deletion must build the identical path, or the delete misses its record. The uid
// follows the 4 without a separator: uid 7 and document 458753 give "/GW/Req/47/458753".
std::string GatewayRequestPath(uint16_t aMyUid, uint32_t aDocId) {
  return "/GW/Req/4" + std::to_string(aMyUid) + "/" + std::to_string(aDocId);
}

}  // namespace

int CTBAntBusiness::ShareDoc(const char* aPath, uint32_t* aDocId) {
  // NextShareDocId calls FindDSInfo, which locks m_storeMutex again on this thread, so the mutex
  // has to be recursive.
  const std::lock_guard lock(m_storeMutex);
  // Cleared first so that both refusals below leave the caller with 0 instead of an old id.
  if (aDocId) *aDocId = 0;
  if (ShareLimitReached("ShareDoc")) return kShareLimit;
  if (aPath == nullptr || std::ifstream(aPath).fail()) {
    ANT_LOG_ERROR("CTBAntBusiness::ShareDoc - file not exist");
    return kMissing;
  }
  const uint32_t docId = NextShareDocId();
  // Set before the conversion starts, so the caller has the id whatever m_serverConvert returns.
  if (aDocId) *aDocId = docId;
  ANT_LOG_INFO("CTBAntBusiness::ShareDoc, docID" << docId << ",index," << m_nShareIndex);
  return m_serverConvert.ShareDoc(aPath, "", docId);
}

int CTBAntBusiness::SendGWReq(uint32_t aDocId, CTBGWReqPdu& aPdu) {
  const std::lock_guard lock(m_storeMutex);
  const std::string bytes = CTBMemArchive::BytesOf(aPdu);
  const std::string path = GatewayRequestPath(m_myUid, aDocId);
  sdemp_update_record update;
  update.data_type = CAntNetwork::kResource;
  update.action = CAntNetwork::kCreate;
  update.priority = kGatewayPriority;
  update.path = path.c_str();
  update.param_dw = static_cast<uint32_t>(bytes.size());
  update.param_dw2 = static_cast<uint32_t>(bytes.size());
  update.param_bs.len = static_cast<uint32_t>(bytes.size());
  // The record only borrows the bytes, so the local string has to outlive the Modify call.
  update.param_bs.data = bytes.data();
  return m_tree->Modify(update);
}

int CTBAntBusiness::DelGWReq(uint32_t aDocId) {
  const std::lock_guard lock(m_storeMutex);
  const std::string path = GatewayRequestPath(m_myUid, aDocId);
  sdemp_update_record update;
  update.data_type = CAntNetwork::kResource;
  update.action = CAntNetwork::kDelete;
  update.priority = kGatewayPriority;
  update.path = path.c_str();
  return m_tree->Modify(update);
}

int CTBAntBusiness::SendToGateway(uint16_t aUid, CTBPduBase& aPdu) {
  const std::lock_guard lock(m_storeMutex);
  (void)aUid;  // the gateway owns the path the message goes to
  const std::string bytes = CTBMemArchive::BytesOf(aPdu);
  sdemp_buffer buffer;
  buffer.len = static_cast<uint16_t>(bytes.size());
  buffer.data = bytes.data();
  return m_tree->SendToPeer("/GW/GW_GUID", kToPathOwner, buffer);
}

void CTBAntBusiness::OnServerConvertProgress(uint32_t aDocId, int32_t aState, int32_t aProgress, int32_t aValue) {
  const std::lock_guard lock(m_storeMutex);
  if (m_pSink) m_pSink->TbAntSink_OnServerConvertProgress(int32_t(aDocId), aState, aProgress, aValue);
}

int CTBAntBusiness::OnRecvGWMsg(uint16_t aSender, const char* aData, uint32_t aLength) {
  const std::lock_guard lock(m_storeMutex);
  if (aData == nullptr || aLength == 0) return 0;
  const uint16_t gateway = GetGatewayUid();
  // A gateway uid of 0 refuses everyone; without that test a sender of 0 would match it.
  if (gateway == 0 || aSender != gateway) {
    ANT_LOG_ERROR("CTBAntBusiness::OnRecvGWMsg, message not from the gateway refused, sender=" << aSender);
    return 0;
  }
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aData)), aLength, false);
  m_serverConvert.OnGWServerMsg(archive);
  return 0;
}
