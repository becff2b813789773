#include "servers/conference/DempServerConf.h"

#include "platform/network/RtLog.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempClientPdu.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/SdempUid.h"
#include "servers/conference/PerUserPaths.h"

#include <memory>

DempServerConf::DempServerConf(const std::string& aConfId, IMemFileCache* aCache) : CDempConf(aConfId, nullptr, aCache) {
  m_tree.Init(nullptr);
  m_state = SDEMP_CONF_STATE_JOINED;
}

CDempPeer* DempServerConf::AddClient(ISmpnPeer* aPeer, uint64_t aUid) {
  const uint64_t handle = m_nextHandle++;
  CRtAutoPtr<CDempPeer> peer(new CDempPeer(this, false, handle, aPeer, 10240));
  peer->AdmitUid(aUid);
  peer->SetState(SDEMP_PEER_STATE_HAND_SHAKING);
  // The streams made before it joined are off for it, as for the clients there at their making:
  // else its first request for one would find it on already, and the stream's sender would never
  // be asked to send it.
  for (const std::string& path : m_outgoing.GetStreamPaths()) peer->TurnOffPath(path);
  m_peer_mgr[handle] = peer;
  return peer.Get();
}

uint64_t DempServerConf::HandleOf(CDempPeer* aPeer) const { return aPeer->GetHandle(); }

namespace {

bool IsAudioPacket(const SdempData& aUpdate) {
  return aUpdate.data_type == SDEMP_DATA_TYPE_AUDIO && aUpdate.action == SDEMP_ACTION_MODIFY;
}

// Every update a client sends names that client as its writer, whatever it wrote there: what
// the others check a writer's rights against must not be the writer's own claim.
void StampWriter(const CDempPeer& aPeer, SdempData& aUpdate) {
  char writer[3] = {};
  EncodeUid(static_cast<uint32_t>(aPeer.GetPeerUid()), writer, sizeof(writer));
  aUpdate.uid = writer;
}

}  // namespace

void DempServerConf::Relay(CDempPeer* aFrom, const SdempDataList& aUpdates) {
  for (const SdempDataPtr& update : aUpdates) {
    const bool audioPacket = IsAudioPacket(*update);
    const auto listeners = m_audioListeners.find(update->path);
    for (auto& [handle, peer] : m_peer_mgr) {
      if (peer.Get() == aFrom || peer->GetState() != SDEMP_PEER_STATE_OPEN) continue;
      // Audio goes only where it is listened to.
      if (audioPacket && (listeners == m_audioListeners.end() || !listeners->second.count(handle))) continue;
      if (!PeerMayHear(peer->GetPeerUid(), *update)) continue;
      bool send = true;
      if (update->data_type == SDEMP_DATA_TYPE_DOC_SHARE) ProcessDocShareList1(peer.Get(), update.Get(), send);
      if (!send) continue;
      peer->UpdateRequest(update.Get());
      // The speaker's client held the packet for its conference timer already; a second wait for
      // the server's timer would add up to that period again to every listener's delay.
      if (audioPacket) peer->SendAudio();
    }
    // A stream that goes takes its listeners with it; a node that goes is its maker's no more.
    if (update->action == SDEMP_ACTION_DESTROY) m_audioListeners.erase(update->path);
    if (update->action == SDEMP_ACTION_DESTROY) m_budget.Removed(update->path);
  }
}

void DempServerConf::HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) {
  const uint64_t handle = HandleOf(aPeer);
  for (const SdempDataPtr& update : aPdu.updates) StampWriter(*aPeer, *update);
  SdempDataList forward, notify, sendback;
  const SdempDataList admitted = WithinBudget(aPeer, aPdu.updates, sendback);
  m_tree.HandleUpdateRequest(this, handle, false, true, admitted, forward, notify, sendback, nullptr);
  m_budget.Settle(m_tree);
  // The client hears the whole tree in answer, then the link opens; a tree no answer can carry
  // ends the join with a reason the client hears.
  if (OnTimeSyncComplete(aPeer)) {
    aPeer->SetState(SDEMP_PEER_STATE_OPEN);
    SendUpdates(aPeer, sendback);
  } else {
    EndJoin(aPeer, kJoinTreeTooLargeReason);
  }
  Relay(aPeer, forward);
  Observe(forward);
}

void DempServerConf::HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) {
  // An update left to the server to decide (a role, the meeting's option) goes back to its writer
  // too, who takes it as everybody does once the server has taken it.
  const bool decidedHere = aUpdate->attrib & SDEMP_ATTRIB_TOP_PROCESS;
  StampWriter(*aPeer, *aUpdate);
  SdempDataList forward, notify, sendback;
  const SdempDataList admitted = WithinBudget(aPeer, SdempDataList{aUpdate}, sendback);
  m_tree.HandleUpdateRequest(this, HandleOf(aPeer), false, false, admitted, forward, notify, sendback, nullptr);
  m_budget.Settle(m_tree);
  SendUpdates(aPeer, sendback);
  if (decidedHere)
    for (const SdempDataPtr& update : forward) update->attrib &= ~SDEMP_ATTRIB_TOP_PROCESS;
  Relay(decidedHere ? nullptr : aPeer, forward);
  // The server's side hears every audio packet a client sends, whether or not another client
  // takes it now: the gateway mixes them all.
  SdempDataList observed;
  for (const SdempDataPtr& update : forward)
    if (!IsAudioPacket(*update)) observed.push_back(update);
  if (IsAudioPacket(*aUpdate) && m_tree.Find(aUpdate->path)) observed.push_back(SdempDataPtr(aUpdate));
  Observe(observed);
}

void DempServerConf::Publish(SdempData* aUpdate) {
  SdempDataList forward, notify, sendback;
  // Requestor 0 is the conference's own side, which no peer's departure touches.
  m_tree.HandleUpdateRequest(this, 0, false, false, SdempDataList{aUpdate}, forward, notify, sendback, nullptr);
  Relay(nullptr, forward);
}

void DempServerConf::Observe(const SdempDataList& aUpdates) {
  for (const SdempDataPtr& update : aUpdates) m_roles.OnUpdate(*update);
  if (!m_observer) return;
  for (const SdempDataPtr& update : aUpdates) m_observer->OnConfUpdate(*update);
}

void DempServerConf::HandleMessageRequestPdu(CDempPeer* aPeer, SdempData* aUpdate) {
  // The owner takes the sender it is told for true (whose acknowledgement this is, say).
  if (aPeer) StampWriter(*aPeer, *aUpdate);
  if (CDempPeer* owner = GetResOwnerPeer(aUpdate->path)) {
    if (owner != aPeer) owner->UpdateRequest(aUpdate);
  } else if (m_observer && aPeer) {
    m_observer->OnConfMessage(static_cast<uint16_t>(aPeer->GetPeerUid()), *aUpdate);
  }
}

bool DempServerConf::SendMessage(uint64_t aToUid, const std::string& aPath, const std::string& aBytes, uint16_t aFromUid) {
  for (auto& [handle, peer] : m_peer_mgr) {
    if (peer->GetPeerUid() != aToUid || peer->GetState() != SDEMP_PEER_STATE_OPEN) continue;
    CRtAutoPtr<SdempData> message(new SdempData);
    message->path = aPath;
    message->data_type = SDEMP_DATA_TYPE_BINARY;
    message->action = SDEMP_ACTION_MESSAGE;
    message->param_dw = 1;  // for the owner of the resource
    char sender[3] = {};
    EncodeUid(aFromUid, sender, sizeof(sender));
    message->uid = sender;
    CRtMessageBlock block(static_cast<uint32_t>(aBytes.size()));
    block.Write(aBytes.data(), static_cast<uint32_t>(aBytes.size()));
    message->SetBlock(&block);
    peer->UpdateRequest(message.Get());
    return true;
  }
  return false;
}

void DempServerConf::OnDocShareRequestQueued(CDempPeer* aPeer, SdempData* aUpdate) {
  // The request waits on the node; the content is fetched from the client that owns it.
  CDempPeer* owner = GetResOwnerPeer(aUpdate->path);
  if (owner && owner != aPeer) owner->UpdateRequest(aUpdate);
}

bool DempServerConf::PeerMayCreate(uint64_t aPeerUid, const SdempData& aUpdate) {
  if (PerUserPaths::MayMake(static_cast<uint16_t>(aPeerUid), aUpdate.path)) return true;
  RT_LOG_ERROR("DempServerConf::PeerMayCreate, a resource of another refused, uid=" << aPeerUid
               << ", path=" << aUpdate.path);
  return false;
}

bool DempServerConf::PeerMayChange(uint64_t aPeerUid, const std::string& aPath) {
  if (!MeetingHostWatch::IsRolePath(aPath)) return true;
  if (aPeerUid <= UINT16_MAX && m_roles.MayNameRole(static_cast<uint16_t>(aPeerUid))) return true;
  RT_LOG_ERROR("DempServerConf::PeerMayChange, a role's change without the right refused, uid=" << aPeerUid
               << ", path=" << aPath);
  return false;
}

bool DempServerConf::PeerMayFetch(uint64_t aPeerUid, const std::string& aPath) {
  return PerUserPaths::MayFetch(static_cast<uint16_t>(aPeerUid), aPath);
}

bool DempServerConf::PeerMayHear(uint64_t, const SdempData& aUpdate) {
  return !PerUserPaths::IsForServerAlone(aUpdate.path);
}

void DempServerConf::OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) {
  CRtAutoPtr<CDempPeer> keep(aPeer);
  const uint64_t handle = HandleOf(aPeer);
  RT_LOG_INFO("DempServerConf::OnPeerDisconnected, handle=" << handle << ", reason=" << aReason);
  SdempDataList destroyed;
  m_tree.OnPeerLeft(handle, destroyed);
  RemovePeerBufferSizeRecords(aPeer->GetPeerUid());
  RemovePeer(handle);
  for (auto& [path, listeners] : m_audioListeners) listeners.erase(handle);
  Relay(aPeer, destroyed);
  // What went with the client goes for the server's side too.
  Observe(destroyed);
}

void DempServerConf::OnDataSubscribe(CDempPeer* aPeer, CSdempPduDataSubscribe& aPdu) {
  if (aPdu.turn_off) {
    if (auto listeners = m_audioListeners.find(aPdu.path); listeners != m_audioListeners.end())
      listeners->second.erase(HandleOf(aPeer));
    return;
  }
  // A client that wants a stream has it turned on at the client that sends it.
  if (!m_tree.Find(aPdu.path)) return;
  m_audioListeners[aPdu.path].insert(HandleOf(aPeer));
  CDempPeer* owner = GetResOwnerPeer(aPdu.path);
  if (!owner || owner == aPeer) return;
  CSdempPduDataSubscribe turnOn(0, aPdu.path);
  owner->SendPdu(turnOn);
}

bool DempServerConf::TurnOnStream(const std::string& aPath) {
  CDempPeer* owner = m_tree.Find(aPath) ? GetResOwnerPeer(aPath) : nullptr;
  if (!owner) return false;
  CSdempPduDataSubscribe turnOn(0, aPath);
  owner->SendPdu(turnOn);
  return true;
}

bool DempServerConf::KickOut(uint64_t aUserId, uint32_t aReason) {
  for (auto& [handle, peer] : m_peer_mgr) {
    if (peer->GetPeerUid() != aUserId || peer->GetState() != SDEMP_PEER_STATE_OPEN) continue;
    RT_LOG_INFO("DempServerConf::KickOut, uid=" << aUserId << ", reason=" << aReason);
    CSdempPduKickout kickout(aUserId, aReason);
    peer->SendPdu(kickout);
    return true;
  }
  return false;
}

void DempServerConf::CloseMeeting(uint32_t aReason) {
  RT_LOG_INFO("DempServerConf::CloseMeeting, confid=" << m_confId << ", reason=" << aReason);
  for (auto& [handle, peer] : m_peer_mgr) {
    if (peer->GetState() != SDEMP_PEER_STATE_OPEN) continue;
    CSdempMeetingClose close(aReason);
    peer->SendPdu(close);
  }
}

void DempServerConf::HandleServerPdu(uint64_t aPeerUid, CSdempPdu& aPdu) {
  if (aPdu.GetType() == SDEMP_PDU_TYPE_CLIENT_DATA) {
    RelayClientMessage(aPeerUid, static_cast<CSdempPduClientData&>(aPdu).payload);
    return;
  }
  if (aPdu.GetType() != SDEMP_PDU_TYPE_DELETE_CONF) return;
  const auto& request = static_cast<CSdempPduDeleteConf&>(aPdu);
  // Only a request for this conference ends it, and everyone, the closer too, is told the meeting
  // is closed: that is the reason the clients take as the closer's own departure confirmed.
  if (request.conf_id != m_confId) {
    RT_LOG_ERROR("DempServerConf::HandleServerPdu, delete of another conference refused, uid=" << aPeerUid);
    return;
  }
  CloseMeeting(kMeetingClosedReason);
}

void DempServerConf::RelayClientMessage(uint64_t aSenderUid, const CRtMessageBlock* aPayload) {
  if (!aPayload) return;
  const std::string bytes = aPayload->FlattenChained();
  std::unique_ptr<CSdempClientPdu> pdu(
      CSdempClientPdu::DecodeClientPdu(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<uint32_t>(bytes.size())));
  if (!pdu || pdu->GetType() != 'g') return;
  const auto& message = static_cast<const CSdempClientPduMessageData&>(*pdu);
  const uint16_t target =
      message.path && message.path_len >= 2 ? DecodeUid(reinterpret_cast<const char*>(message.path)) : 0;
  // The receivers learn the sender from the server, in the path of what it relays.
  char sender[3] = {};
  EncodeUid(static_cast<uint32_t>(aSenderUid), sender, sizeof(sender));
  CSdempClientPduMessageData relayed(sender, message.message, message.message_len);
  CRtMessageBlock block(relayed.GetLength());
  block.Write(relayed.GetBuffer(), relayed.GetLength());
  CSdempPduClientData data(&block);
  for (auto& [handle, peer] : m_peer_mgr) {
    if (peer->GetState() != SDEMP_PEER_STATE_OPEN || peer->GetPeerUid() == aSenderUid) continue;
    if (target && peer->GetPeerUid() != target) continue;
    peer->SendPdu(data);
  }
}

SdempDataList DempServerConf::WithinBudget(CDempPeer* aPeer, const SdempDataList& aUpdates, SdempDataList& aRefusals) {
  SdempDataList admitted;
  for (const SdempDataPtr& update : aUpdates) {
    if (m_budget.Admit(aPeer->GetPeerUid(), m_tree, *update)) {
      admitted.push_back(update);
      continue;
    }
    // The writer's tree already holds what it made: the removal takes it back there, as a
    // conflict's does, so the writer holds what the meeting holds.
    SdempDataPtr removal(new SdempData(*update, false));
    removal->action = SDEMP_ACTION_DESTROY;
    removal->param_dw = removal->param_dw2 = removal->param_dw3 = 0;
    removal->SetBlock(nullptr);
    removal->in += 1;
    aRefusals.push_back(removal);
  }
  return admitted;
}

void DempServerConf::EndJoin(CDempPeer* aPeer, uint32_t aReason) {
  RT_LOG_ERROR("DempServerConf::EndJoin, uid=" << aPeer->GetPeerUid() << ", reason=" << aReason);
  // The link is still shaking hands, which takes no PDU but the announcement: the close goes as
  // bytes of its own.
  CSdempMeetingClose close(aReason);
  CRtMessageBlock block(close.GetLength());
  if (close.Encode(block) != RT_OK) return;
  CRtMessageBlock* chain = block.DuplicateChained();
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  aPeer->SendPdu(chain);
}
