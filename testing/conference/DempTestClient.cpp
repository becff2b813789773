/*
 * Runs a conference's data exchange from the client's side and records what comes out of it. Local
 * changes enter through Modify, the peer's through HandlePeerRequestPdu and HandlePeerUpdate;
 * these pass them to m_tree, whose output lists say what to forward, send back or report. Updates
 * made while no peer is open wait in m_kept until the peer's modify request opens it. Reports are
 * collected in m_notifications.
 */
#include "testing/conference/DempTestClient.h"

#include "platform/sdemp/CSdempPdu.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/SdempUid.h"

namespace testkit {

DempTestClient::DempTestClient(const std::string& aConfId, uint64_t aUserId, IMemFileCache* aCache)
    : CDempConf(aConfId, nullptr, aCache) {
  m_userId = aUserId;
  char uid[3] = {};
  EncodeUid(static_cast<uint32_t>(aUserId), uid, sizeof(uid));
  // The uid is two bytes taken by length, so a zero byte among them would not cut it short.
  m_myUid.assign(uid, 2);
  m_tree.Init(nullptr);
}

CDempPeer* DempTestClient::AttachServer(ISmpnPeer* aPeer, uint64_t aServerHandle) {
  m_state = SDEMP_CONF_STATE_JOINING;
  CRtAutoPtr<CDempPeer> peer(new CDempPeer(this, true, aServerHandle, aPeer, 10240));
  // The map's reference keeps the peer alive, so the returned raw pointer is good only while the
  // entry stays.
  m_peer_mgr[aServerHandle] = peer;
  peer->SetState(SDEMP_PEER_STATE_HAND_SHAKING);
  peer->StartTimeSync();
  return peer.Get();
}

RtResult DempTestClient::JoinSession(ISmpnSession* aSession, const std::vector<ServerAddr>& aAccessServers,
                                     const std::string& aKey) {
  m_session = aSession;
  // The sink is set before the join, so that the session's callbacks, OnPeerJoin among them, find
  // this client.
  m_session->SetSink(this);
  m_state = SDEMP_CONF_STATE_JOINING;
  return m_session->Join_session(aAccessServers, 0, "", m_confId, aKey, m_userId, 0, 0);
}

void DempTestClient::OnPeerJoin(uint64_t aPeerId, bool isServer, ISmpnPeer* aPeer, const std::string&, uint32_t) {
  if (isServer) AttachServer(aPeer, aPeerId);
}

void DempTestClient::LeaveSession() {
  if (m_session) m_session->Leave(0);
  m_session = nullptr;
  m_peer_mgr.clear();
}

void DempTestClient::Forward(const SdempDataList& aUpdates) {
  for (const SdempDataPtr& update : aUpdates) {
    bool sent = false;
    for (auto& [handle, peer] : m_peer_mgr) {
      if (peer->GetState() != SDEMP_PEER_STATE_OPEN) continue;
      bool send = true;
      if (update->data_type == SDEMP_DATA_TYPE_DOC_SHARE) ProcessDocShareList2(peer.Get(), update.Get(), send);
      if (send) peer->UpdateRequest(update.Get());
      // Set even when the document-share step cleared send: that update counts as dealt with and
      // is not kept for later.
      sent = true;
    }
    if (!sent) m_kept.push_back(update);
  }
}

// Updates are applied one at a time and nothing is rolled back: if the second of three is refused,
// the first is already in the tree and forwarded, and the third is not tried.
int DempTestClient::Modify(const SdempDataList& aUpdates) {
  for (const SdempDataPtr& update : aUpdates) {
    const int check = CheckParam(this, *update);
    if (check != RT_OK) return check;
    update->uid = m_myUid;
    update->in = m_joinInstance;
    // Recorded ahead of the tree, so an update the tree refuses is in the recording too.
    if (m_recorder) m_recorder->RecordUpdate(update.Get(), true);
    SdempDataList forward, notify, sendback;
    if (!m_tree.HandleUpdateRequest(this, 0, false, false, SdempDataList{update}, forward, notify, sendback, nullptr))
      return SDEMP_ERROR_UPDATE_FAILED;
    Forward(forward);
  }
  return RT_OK;
}

void DempTestClient::HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) {
  m_tree.ClearTouched();
  SdempDataList forward, notify, sendback, documents;
  m_tree.HandleUpdateRequest(this, aPeer->GetHandle(), aPeer->IsUplink(), true, aPdu.updates, forward, notify, sendback,
                             &documents);
  // The peer must be open before the kept updates are forwarded, since Forward passes over peers
  // in other states.
  aPeer->SetState(SDEMP_PEER_STATE_OPEN);
  SdempDataList kept;
  // Swapped out first because Forward may append to m_kept, which must not change while it is
  // being walked.
  kept.swap(m_kept);
  Forward(kept);
  m_state = SDEMP_CONF_STATE_JOINED;
  SendUpdates(aPeer, sendback);
  // The empty list leaves one entry of type 1 with a null update, ahead of the type 3 entries for
  // the data.
  AddToNotifyList(1, 0, {});
  for (const SdempDataPtr& update : notify) AddToNotifyList(3, 0, SdempDataList{update});
}

void DempTestClient::HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) {
  SdempDataList forward, notify, sendback;
  m_tree.HandleUpdateRequest(this, aPeer->GetHandle(), aPeer->IsUplink(), false, SdempDataList{aUpdate}, forward,
                             notify, sendback, nullptr);
  SendUpdates(aPeer, sendback);
  ReportUpdatesToApp(notify);
}

void DempTestClient::HandleMessageRequestPdu(CDempPeer*, SdempData* aUpdate) { AddToNotifyList(4, 0, {aUpdate}); }

void DempTestClient::HandleServerPdu(uint64_t, CSdempPdu& aPdu) { m_serverPdus.push_back(aPdu.GetType()); }

void DempTestClient::OnPeerDisconnected(CDempPeer* aPeer, int16_t aReason) {
  m_disconnects.push_back(aReason);
  // Holds a reference until the function returns, as RemovePeer may drop the last other one.
  CRtAutoPtr<CDempPeer> keep(aPeer);
  SdempDataList destroyed;
  m_tree.OnPeerLeft(aPeer->GetHandle(), destroyed);
  RemovePeer(aPeer->GetHandle());
  // Updates submitted after a disconnect carry a new instance number: 1 before the first, 2 after
  // it.
  m_tree.SetLocalIn(++m_joinInstance);
  for (const SdempDataPtr& update : destroyed) AddToNotifyList(3, 0, SdempDataList{update});
}

void DempTestClient::AddToNotifyList(int aMsgType, int, const SdempDataList& aList) {
  if (aList.empty()) m_notifications.push_back(Notification{aMsgType, nullptr});
  for (const SdempDataPtr& update : aList) {
    // Kept as it was reported: the tree goes on changing the objects it passes on.
    m_notifications.push_back(Notification{aMsgType, SdempDataPtr(new SdempData(*update, true))});
  }
  // Type 4 is recorded as 4 and the other types as 3; empty lists are not recorded.
  if (m_recorder && !aList.empty()) m_recorder->RecordList(aMsgType == 4 ? 4 : 3, aList);
}

}  // namespace testkit
