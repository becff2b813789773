/*
 * Carries a message as a node of its own below the root path and follows it until the receiver has
 * confirmed it. To send, the PDU is serialised, given the next free number and written as a node,
 * and the counter node is brought up to date after that. The receiver answers the new node, takes
 * its content when that arrives, sends back an acknowledgement and hands the bytes to the
 * callback. The acknowledgement carries the node's number, from which the sender rebuilds the path
 * to delete. Init has to come first, because it sets the handle, own uid and callback these steps
 * rely on.
 */
#include "ZAVudeRIV/src/conf/engine/CSendToPeerLargeData.h"

#include <cstdint>
#include <cstdio>

#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "ZAVudeRIV/src/conf/engine/CSdempWrapper.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBUidText.h"
#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"

namespace {

constexpr char kRoot[] = "/MsgData";
constexpr uint8_t kDocShare = 10;
constexpr uint8_t kOwned = 2;

// Sender 5, target 9 and number 12 give "/MsgData/5/9_12". OnRecvResourceUpdate takes the path
// apart by the same pattern, so the two must change together.
std::string NodePath(int aSender, int aTarget, int aNumber) {
  return std::string(kRoot) + "/" + std::to_string(aSender) + "/" + std::to_string(aTarget) + "_" +
         std::to_string(aNumber);
}

}  // namespace

int CSendToPeerLargeData::Init(uint32_t aHandle, int32_t aOwnUid, Callback aCallback, void* aContext) {
  m_hConfHandle = aHandle;
  m_nOwnUid = aOwnUid;
  m_callback = aCallback;
  m_context = aContext;
  // The static callback gets this object back through the user data, so the object has to outlive
  // the registration, which UnInit withdraws.
  return sdemp_conf_register(aHandle, kRoot, &CSendToPeerLargeData::OnRegisteredMessage, this);
}

int CSendToPeerLargeData::UnInit() {
  // Null callback and user data under the same root withdraw the registration. The handle is
  // zeroed next, so a second call skips this.
  if (m_hConfHandle) sdemp_conf_register(m_hConfHandle, kRoot, nullptr, nullptr);
  m_hConfHandle = 0;
  return 0;
}

int CSendToPeerLargeData::SendMsgToPeer(CTBPduSwstpMsgData* aPdu) {
  // A uid of 0 counts as no sender; the node's path could not name one.
  if (!aPdu || aPdu->GetSenderUid() == 0) {
    TB_LOG_ERROR("CSendToPeerLargeData::SendMsgToPeer failed,0 == sender_uid");
    return 2;
  }
  TB_LOG_INFO("CSendToPeerLargeData::SendMsgToPeer - dwMsg,fromuid,touid,dwParam1,dwParam2,dwParam3,datasize"
              << "," << aPdu->GetMsg() << "," << aPdu->GetSenderUid() << "," << aPdu->GetTargetUid() << ","
              << aPdu->GetParam1() << "," << aPdu->GetParam2() << "," << aPdu->GetParam3() << ","
              << static_cast<uint32_t>(aPdu->GetData().size()));
  CTBMemArchive archive;
  aPdu->SerializeToArchive(archive);
  // This moves the counter on, and nothing moves it back: a message that fails afterwards leaves
  // its number unused.
  const std::optional<std::string> path = NextFreeNode(aPdu->GetSenderUid(), aPdu->GetTargetUid());
  if (!path) {
    TB_LOG_ERROR("CSendToPeerLargeData::SendMsgToPeer failed, no free node, counter=" << m_nCounter);
    return 3;
  }
  int created = WriteNode(kDocShare, 1, kOwned, *path, archive.GetLength(), 0, archive.GetBuffer(),
                          archive.GetLength());
  // The data exchange may take a write after it answered, on its own thread: whether the node stands
  // now says whether it was made.
  if (created == 0 && m_hConfHandle && !NodeExists(*path)) created = SDEMP_ERROR_UPDATE_FAILED;
  // A message whose node was not made reaches nobody: its sender hears why.
  if (created != 0) {
    TB_LOG_ERROR("CSendToPeerLargeData::SendMsgToPeer failed, create of " << *path << " returned " << created);
    return created;
  }
  // Written only once the message's node stands. A failure from here therefore does not mean that
  // the message was lost, only that the stored count is behind.
  return WriteCounter();
}

int CSendToPeerLargeData::WriteNode(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
                                    uint32_t aParamDw, uint32_t aParamDw2, const void* aBlock, uint32_t aLength) {
  return CSdempWrapper::SdempWrapper_conf_modify(m_hConfHandle, aDataType, aAction, aAttrib, aPath, {}, aParamDw,
                                                 aParamDw2, 0, aBlock, aLength);
}

std::optional<std::string> CSendToPeerLargeData::NextFreeNode(uint16_t aSender, uint16_t aTarget) {
  // A node under the next number can stand still when the counter could not be restored from its
  // node; creating over it would lose the message.
  constexpr int kNodesPassedOver = 1024;
  // The bound is inclusive: up to 1024 occupied numbers are passed over and one more is tried.
  // With the counter at 7 and nodes standing under 8 and 9, the path ends in 10 and the counter
  // stays there.
  for (int passed = 0; passed <= kNodesPassedOver; ++passed) {
    AdvanceCounter();
    std::string path = NodePath(aSender, aTarget, m_nCounter);
    if (!NodeExists(path)) return path;
  }
  return std::nullopt;
}

void CSendToPeerLargeData::AdvanceCounter() {
  // The numbers start again after the last one rather than run past it.
  m_nCounter = m_nCounter < INT32_MAX ? m_nCounter + 1 : 1;
}

bool CSendToPeerLargeData::NodeExists(const std::string& aPath) const {
  // A check result of 0 means that the path exists. Without a conference the answer is false,
  // which is why SendMsgToPeer tests the handle before it takes a false for a node that was not
  // made.
  return m_hConfHandle && sdemp_conf_check_path(m_hConfHandle, aPath.c_str()) == 0;
}

int CSendToPeerLargeData::WriteCounter() {
  const std::string path = std::string(kRoot) + "/" + std::to_string(m_nOwnUid) + "/Counter";
  CTBPduSwstpMsgData counter;
  counter.SetSenderUid(static_cast<uint16_t>(m_nOwnUid));
  // The count travels in param1, where OnRecvResourceUpdate reads it back.
  counter.SetParam1(m_nCounter);
  CTBMemArchive archive;
  counter.SerializeToArchive(archive);
  // Action 3 changes a node that stands and 1 creates it, so the first message creates the counter
  // and later ones update it.
  const uint8_t action = sdemp_conf_check_path(m_hConfHandle, path.c_str()) == 0 ? 3 : 1;
  return WriteNode(3, action, 0, path, 0, 0xFFFFFFFF, archive.GetBuffer(), archive.GetLength());
}

// What aValue2 holds depends on the type: the sender's uid for a peer message, the number of
// records for a resource update. An update without records is answered with 1, everything else
// with 0.
int32_t CSendToPeerLargeData::OnRegisteredMessage(void* aUserData, uint32_t, int16_t aType, uint32_t,
                                                  uint32_t aValue2, void* aData) {
  auto* self = static_cast<CSendToPeerLargeData*>(aUserData);
  if (!self) return 0;
  if (aType == SDEMP_MSG_TYPE_PEER_MESSAGE && aData) {
    // A message on a path: the data exchange names its sender.
    const auto* buffer = static_cast<const sdemp_buffer*>(aData);
    self->OnMeetingMessageFromPeer(reinterpret_cast<const unsigned char*>(buffer->data), buffer->len,
                                   static_cast<uint16_t>(aValue2));
  } else if (aType == SDEMP_MSG_TYPE_RESOURCE_UPDATE) {
    if (!aData || aValue2 == 0) return 1;
    const auto* items = static_cast<const sdemp_update_record*>(aData);
    for (uint32_t i = 0; i < aValue2; ++i) self->OnRecvResourceUpdate(items[i]);
  }
  return 0;
}

void CSendToPeerLargeData::OnRecvResourceUpdate(const sdemp_update_record& aItem) {
  std::vector<std::string> parts;
  // "/MsgData/5/9_12" splits into "MsgData", "5" and "9_12"; a path with fewer than three parts
  // names neither a message nor a counter.
  if (SplitResourcePath(parts, aItem.path) != 0 || parts.size() < 3 || parts[0] != "MsgData") return;
  const std::optional<TBUserID> sender = TBUidText::Read(parts[1]);
  if (!sender) return;
  if (parts[2] == "Counter") {
    if (aItem.data_type != 3 || *sender != m_nOwnUid || !aItem.param_bs.data) return;
    // The node is shared: a value another wrote there is no count of this sender's.
    if (TBWriterRules::WriterOf(aItem) != m_nOwnUid) {
      TB_LOG_ERROR("CSendToPeerLargeData::OnRecvResourceUpdate - a counter written by another refused, writer="
                   << TBWriterRules::WriterOf(aItem));
      return;
    }
    CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aItem.param_bs.data)), aItem.param_bs.len,
                          false);
    CTBPduSwstpMsgData counter;
    counter.SerializeFromArchive(archive);
    // The count is only ever raised: at 12, a stored 10 changes nothing and a stored 15 is taken
    // over. Going back would hand out numbers already used.
    if (counter.GetParam1() > m_nCounter) m_nCounter = counter.GetParam1();
    return;
  }
  const size_t underscore = parts[2].find('_');
  if (aItem.data_type != kDocShare || underscore == std::string::npos) return;
  const std::optional<TBUserID> target = TBUidText::Read(std::string_view(parts[2]).substr(0, underscore));
  int number = 0;
  // For "9_12" the target is 9 and the number 12. Nodes meant for another participant end here, so
  // only the addressee answers them.
  if (!target || *target != m_nOwnUid || std::sscanf(parts[2].c_str() + underscore + 1, "%d", &number) != 1) return;
  if (aItem.action == 1) {
    // A created node is only announced at this point. The answer goes out on the same path with
    // action 3, and the content is taken later, from an update with action 8.
    CSdempWrapper::SdempWrapper_conf_modify(m_hConfHandle, kDocShare, 3, kOwned, aItem.path, {}, 0, 0, 0, nullptr, 0);
    return;
  }
  if (aItem.action != 8 || !aItem.param_bs.data || aItem.param_bs.len > kMaxMessageLength) return;
  // The sender's side checks target uid, message 0 and sender uid, and reads the node's number
  // from param1, so the acknowledgement has to carry all four in the form OnMeetingMessageFromPeer
  // expects.
  CTBPduSwstpMsgData ack(*sender, 0, number, 0, 0);
  ack.SetSenderUid(static_cast<uint16_t>(m_nOwnUid));
  CTBMemArchive archive;
  ack.SerializeToArchive(archive);
  const sdemp_buffer buffer{static_cast<uint16_t>(archive.GetLength()), reinterpret_cast<const char*>(archive.GetBuffer())};
  sdemp_send_to_peer(m_hConfHandle, aItem.path, 1, &buffer);
  // The node is the writer's own: the data tree names it, and it must be the sender of the path.
  const uint16_t writer = aItem.uid.len >= 2 && aItem.uid.data ? DecodeUid(aItem.uid.data) : 0;
  if (m_callback && writer == *sender)
    m_callback(m_context, reinterpret_cast<const unsigned char*>(aItem.param_bs.data), aItem.param_bs.len, writer);
}

void CSendToPeerLargeData::OnMeetingMessageFromPeer(const unsigned char* aData, uint32_t aLength, uint16_t aSender) {
  if (!aData || aLength == 0) return;
  CTBMemArchive archive(const_cast<unsigned char*>(aData), aLength, false);
  CTBPduSwstpMsgData pdu;
  pdu.SerializeFromArchive(archive);
  TB_LOG_INFO("CSendToPeerLargeData::OnMeetingMessageFromPeer - dwMsg,fromuid,touid,dwParam1,dwParam2,dwParam3,datasize"
              << "," << pdu.GetMsg() << "," << pdu.GetSenderUid() << "," << pdu.GetTargetUid() << ","
              << pdu.GetParam1() << "," << pdu.GetParam2() << "," << pdu.GetParam3() << ","
              << static_cast<uint32_t>(pdu.GetData().size()));
  if (pdu.GetTargetUid() != m_nOwnUid) return;
  if (pdu.GetMsg() != 0) {
    TB_LOG_ERROR("CSendToPeerLargeData::OnMeetingMessageFromPeer() - unknow pdu type" << pdu.GetMsg());
    return;
  }
  // A node waits for its receiver alone: anyone else's word that it arrived would have it deleted
  // before its receiver fetched it.
  if (aSender == 0 || aSender != pdu.GetSenderUid()) {
    TB_LOG_ERROR("CSendToPeerLargeData::OnMeetingMessageFromPeer() - an acknowledgement in another's name refused, "
                 "fromuid,sender,dwParam1"
                 << "," << pdu.GetSenderUid() << "," << aSender << "," << pdu.GetParam1());
    return;
  }
  // The path is built from the own uid, the acknowledging peer and the number in param1: when 9
  // acknowledges 12 to sender 5, "/MsgData/5/9_12" is deleted. Since the peer's uid is part of the
  // path, an acknowledgement reaches only nodes addressed to that peer.
  CSdempWrapper::SdempWrapper_conf_modify(m_hConfHandle, kDocShare, 2, kOwned, NodePath(m_nOwnUid, aSender, pdu.GetParam1()),
                                          {}, 0, 0, 0, nullptr, 0);
}
