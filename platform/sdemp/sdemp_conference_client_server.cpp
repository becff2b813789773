// What the server sends: its whole tree (which completes a join), its changes, messages of
// other participants and its own commands.

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/sdemp_conference_client.h"

namespace {

// A kick-out is reported with this fixed reason, while a meeting close brings its own in the PDU.
constexpr uint32_t kKickedOutReason = 203;

// The PDU as bytes; null when it cannot be written.
CRtMessageBlock* Encoded(CSdempPdu& aPdu) {
  // The block lives on the stack, so the caller gets a duplicate of the chain and must release it
  // with DestroyChained.
  CRtMessageBlock block(aPdu.GetLength());
  const int ret = aPdu.Encode(block);
  CRtMessageBlock* chain = ret == RT_OK ? block.DuplicateChained() : nullptr;
  // Encoding may have linked further blocks behind the first. They are cut off and released here,
  // after a failed encoding too. The duplicate is taken before the cut, while the chain is still
  // whole.
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  return chain;
}

}  // namespace

// Merges the server's tree, opens the link, sends what was held back and only then tells the
// application that it has joined. The order of these steps matters, as the notes below explain.
void sdemp_conference_client::HandlePeerRequestPdu(CDempPeer* aPeer, CSdempPduModifyRequest& aPdu) {
  // A closed conference has let its session go: a late answer does not open it again.
  if (m_state == SDEMP_CONF_STATE_CLOSED) {
    RT_LOG_WARN("[Sdemp]" << "sdemp_conference_client::HandlePeerRequestPdu, conference closed, confid=" << m_confId
                          << " this=" << static_cast<void*>(this));
    return;
  }
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::HandlePeerRequestPdu begin, confid=" << m_confId
                        << ", peer uid=" << aPeer->GetPeerUid() << " this=" << static_cast<void*>(this));
  if (aPeer->GetState() != SDEMP_PEER_STATE_HAND_SHAKING)
    RtLogAssertFailed(__FILE__, __LINE__, "pPeer->GetState() == SDEMP_PEER_STATE_HAND_SHAKING");
  m_tree.ClearTouched();
  SdempDataList forward, notify, sendback;
  // The true marks a whole tree, where single updates pass false. A failure is logged, but the
  // join is still completed.
  if (!m_tree.HandleUpdateRequest(this, aPeer->GetHandle(), aPeer->IsUplink(), true, aPdu.updates, forward, notify,
                                  sendback, nullptr))
    RT_LOG_ERROR("[Sdemp]" << "sdemp_conference_client::HandlePeerRequestPdu, data_tree.HandleUpdateRequest ret=" << 0
                           << " this=" << static_cast<void*>(this));
  // The link must be open before anything is sent below: SendToEveryPeer skips a peer that is not
  // open, and would put own updates back into m_waiting.
  aPeer->SetState(SDEMP_PEER_STATE_OPEN);
  for (const SdempDataPtr& update : forward) {
    if (update->data_type == SDEMP_DATA_TYPE_MINMAX && update->action == SDEMP_ACTION_REPORT) {
      if (CDempPeer* owner = GetResOwnerPeer(update->path))
        owner->UpdateRequest(update.Get());
      else
        RtLogAssertFailed(__FILE__, __LINE__, "false");
      continue;
    }
    SendToEveryPeer(update.Get(), false, aPeer);
  }
  SdempDataList waiting;
  // The list is emptied before the loop because SendToEveryPeer may append to m_waiting again for
  // another link still in its handshake.
  waiting.swap(m_waiting);
  for (const SdempDataPtr& update : waiting) SendToEveryPeer(update.Get(), true, nullptr);
  m_state = SDEMP_CONF_STATE_JOINED;
  SendUpdates(aPeer, sendback);
  // Queued ahead of the tree's updates, so the join comes before the first resource in the list.
  // Each update then gets a notification of its own, marked as standing.
  AddToNotifyList(SDEMP_MSG_TYPE_JOINED, 0, {});
  for (const SdempDataPtr& update : notify)
    AddToNotifyList(SDEMP_MSG_TYPE_RESOURCE_UPDATE, SDEMP_UPDATE_STANDING, {update});
  for (const auto& [path, record] : m_bufferSizes)
    if (record.peer != aPeer->GetPeerUid()) SendBufferSize(aPeer, record);
  RT_LOG_INFO("[Sdemp]" << "sdemp_conference_client::HandlePeerRequestPdu end, confid=" << m_confId
                        << ", peer uid=" << aPeer->GetPeerUid() << " this=" << static_cast<void*>(this));
}

// Runs one change through the tree, answers the sender and reports the outcome to the application.
// Of the forward list only MINMAX reports go on, each to the owner of its resource;
// HandlePeerRequestPdu passes the other kinds on as well.
void sdemp_conference_client::HandlePeerUpdate(CDempPeer* aPeer, SdempData* aUpdate) {
  if (aUpdate->attrib & SDEMP_ATTRIB_TOP_PROCESS)
    RtLogAssertFailed(__FILE__, __LINE__, "RT_BIT_DISABLED(ppp->attrib, SDEMP_ATTRIB_TOP_PROCESS)");
  SdempDataList forward, notify, sendback;
  m_tree.HandleUpdateRequest(this, aPeer->GetHandle(), aPeer->IsUplink(), false, {SdempDataPtr(aUpdate)}, forward,
                             notify, sendback, nullptr);
  SendUpdates(aPeer, sendback);
  for (const SdempDataPtr& update : forward) {
    if (update->data_type != SDEMP_DATA_TYPE_MINMAX || update->action != SDEMP_ACTION_REPORT) continue;
    if (CDempPeer* owner = GetResOwnerPeer(update->path)) owner->UpdateRequest(update.Get());
  }
  ReportUpdatesToApp(notify);
}

void sdemp_conference_client::HandleMessageRequestPdu(CDempPeer*, SdempData* aUpdate) {
  CDempResourceForConf* node = m_tree.Find(aUpdate->path);
  if (!node) {
    RT_LOG_ERROR("[Sdemp]" << "DempConf::HandleMessageRequestPdu, resource not found, path=" << aUpdate->path
                           << " this=" << static_cast<void*>(this));
    return;
  }
  // The owner bit that SendToPeer put into param_dw. Without it the message is for everyone who
  // receives it, and the application hears it whoever owns the resource.
  if (aUpdate->param_dw & 1) {
    const int64_t owner = MessageOwner(*node);
    if (owner == -1) {
      RT_LOG_ERROR("[Sdemp]" << "CDempConf::HandleMessageRequestPdu, peer_handle == -1, path=" << aUpdate->path
                             << " this=" << static_cast<void*>(this));
      return;
    }
    // A message for the owner of another user's resource is not ours.
    if (owner != 0) return;
  }
  AddToNotifyList(SDEMP_MSG_TYPE_PEER_MESSAGE, 0, {SdempDataPtr(aUpdate)});
}

// Handles the two commands that end the meeting here and passes any other PDU to the application
// as encoded bytes.
void sdemp_conference_client::HandleServerPdu(uint64_t, CSdempPdu& aPdu) {
  switch (aPdu.GetType()) {
    case SDEMP_PDU_TYPE_KICKOUT: NotifyMeetingClose(kKickedOutReason); return;
    case SDEMP_PDU_TYPE_MEETING_CLOSE:
      // Cancelled first, so the timer cannot fire after the server's own reason has been reported.
      m_closeTimer.Cancel();
      NotifyMeetingClose(static_cast<CSdempMeetingClose&>(aPdu).reason);
      return;
    default: break;
  }
  CRtMessageBlock* bytes = Encoded(aPdu);
  if (!bytes) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return;
  }
  SdempDataPtr update(new SdempData);
  update->SetBlock(bytes);
  // Releases the chain that Encoded handed over, once the update has been given the block.
  bytes->DestroyChained();
  AddToNotifyList(SDEMP_MSG_TYPE_CLIENT_DATA, 0, {update});
}
