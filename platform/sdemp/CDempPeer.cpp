/*
 * Runs one link's receive side, its document request queue and its teardown. OnPeerData decodes a
 * PDU and routes it by type: time syncs set the clock offset and remote uid, modify requests pass
 * through HandleRequest, which measures delay and updates the peer's records before the conference
 * acts, and other types go to the conference or change the link's records. Requested documents
 * wait in a queue where entries become ready in any order but are served from the front. m_conf
 * becomes null when the link is detached or lost, so it has to be tested before use.
 */
#include "platform/sdemp/CDempPeer.h"

#include <ctime>

#include "platform/network/RtLog.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/stnlib/StnTicks.h"

namespace {

constexpr uint32_t kPoolNodes = 100;
const char* const kDocumentRoots[] = {"/DS", "/BGPIC/DS", "/BGPIC/WB", "/BGPIC/AS"};

}  // namespace

// Starts with one id as both uid and handle; a time sync or AdmitUid may replace the uid, while
// the handle stays the conference's key.
CDempPeer::CDempPeer(CDempConf* aConf, bool bUplink, uint64_t aUid, ISmpnPeer* aSessionPeer, uint32_t aMaxUploadRate)
    : m_conf(aConf),
      m_bUplink(bUplink),
      m_uid(aUid),
      m_handle(aUid),
      m_sessionPeer(aSessionPeer),
      m_pool("CDempTreeForPeer"),
      m_uploadRate(aMaxUploadRate),
      threadID_(CRtThreadManager::GetThreadSelfId()),
      m_maxUploadRate(aMaxUploadRate) {
  // Balanced by one ReleaseReference, in Detach, OnPeerDisconnect or the destructor; each sets the
  // pointer to null so that the next finds nothing to release.
  if (m_sessionPeer) m_sessionPeer->AddReference();
  if (aConf) m_confId = aConf->GetConfId();
  m_pool.Reserve(kPoolNodes);
  for (uint32_t i = 0; i < kPoolNodes; ++i) m_pool.Put(new CDempResourceForPeer);
  RT_LOG_INFO("[Sdemp]" << "CDempPeer ctor, confid=" << m_confId << ", uid=" << m_uid
                        << (bUplink ? ", serverpeer." : ", clientpeer.") << " this=" << static_cast<void*>(this));
  for (auto& tree : m_trees) tree = std::make_unique<CDempTreeForPeer>(m_pool, this);
  m_mediaTree = std::make_unique<CDempTreeForPeer>(m_pool, this);
  // 0xFFFF means no delay measured yet; CountDelay caps its values at 0xFFFE so that no sample is
  // taken for it.
  for (uint16_t& delay : m_minDelay) delay = 0xFFFF;
  m_statTick = m_rateCheckTick = m_delayTick = GetTickCountMs();
  if (m_sessionPeer) m_sessionPeer->SetSink(this);
}

CDempPeer::~CDempPeer() {
  RT_LOG_INFO("[Sdemp]" << "~CDempPeer, confid=" << m_confId << ",uid=" << m_uid << " this=" << static_cast<void*>(this));
  ClearBuffers(true);
  m_turnedOff.clear();
  m_reported.clear();
  if (m_sessionPeer) {
    // The sink goes first so that Disconnect cannot call back into an object being destroyed.
    m_sessionPeer->SetSink(nullptr);
    m_sessionPeer->Disconnect(0);
    m_sessionPeer->ReleaseReference();
    m_sessionPeer = nullptr;
  }
}

void CDempPeer::AssertThread() const {
  if (!CRtThreadManager::IsEqualCurrentThread(threadID_))
    RtLogAssertFailed(__FILE__, __LINE__, "CRtThreadManager::IsEqualCurrentThread(threadID_)");
}

void CDempPeer::SetState(uint8_t aState) {
  RT_LOG_INFO("[Sdemp]" << "CDempPeer::SetState old stat=" << static_cast<int>(m_state)
                        << ", new stat=" << static_cast<int>(aState) << " this=" << static_cast<void*>(this));
  m_state = aState;
}

void CDempPeer::Detach() {
  m_conf = nullptr;
  if (!m_sessionPeer) return;
  m_sessionPeer->SetSink(nullptr);
  m_sessionPeer->ReleaseReference();
  // With the pointer gone the destructor has no link to disconnect, so this peer's end does not
  // close the session peer.
  m_sessionPeer = nullptr;
}

// Keeps the low 16 bits of the seconds, which wrap after 65536 seconds, a little over 18 hours, so
// stamps are only meaningful as differences.
uint16_t CDempPeer::NowSeconds() { return static_cast<uint16_t>(std::time(nullptr) & 0xFFFF); }

void CDempPeer::StartTimeSync() {
  AssertThread();
  if (!m_conf) {
    RT_LOG_INFO("[Sdemp]" << "CDempPeer::StartTimeSync, duplicate peer has been kicked out,  confid=" << m_confId
                          << ", send TimeSyncReq uid=" << m_uid << " this=" << static_cast<void*>(this));
    return;
  }
  RT_LOG_INFO("[Sdemp]" << "CDempPeer::StartTimeSync, confid=" << m_confId << ", send TimeSyncReq uid=" << m_uid
                        << " this=" << static_cast<void*>(this));
  CSdempPduTimeSyncRequest request(NowSeconds(), m_conf->GetUid());
  SendPdu(request);
}

void CDempPeer::AdmitUid(uint64_t aUid) {
  m_uid = aUid;
  m_uidAdmitted = true;
}

void CDempPeer::OnTimeSync(uint16_t aTimeStamp, uint64_t aUid) {
  // The subtraction wraps in 16 bits and is then read as signed: local 5 against stamp 65530 gives
  // 11, local 100 against 103 gives -3. The stamp's travel time is part of the result.
  m_clockOffset = static_cast<int16_t>(static_cast<uint16_t>(NowSeconds() - aTimeStamp));
  if (!m_uidAdmitted) {
    m_uid = aUid;
    return;
  }
  if (aUid != m_uid)
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::OnTimeSync, a uid other than the admitted one ignored, confid=" << m_confId
                           << ", uid=" << aUid << ", admitted uid=" << m_uid << " this=" << static_cast<void*>(this));
}

void CDempPeer::OnPeerData(CRtMessageBlock& aData) {
  if (!m_conf) return;
  m_received += aData.GetChainedLength();
  CSdempPdu* pdu = nullptr;
  if (CSdempPdu::DecodePdu(aData, pdu, &m_incoming) != RT_OK) return;
  // Keeps the conference while a PDU is handled, whatever the handlers do to the link.
  CRtAutoPtr<CDempConf> conf(m_conf);
  // The peer needs the same hold: if a handler leads the conference to drop its reference, the
  // code here still reads members afterwards.
  CRtAutoPtr<CDempPeer> self(this);
  auto expectHandshake = [this] {
    if (m_state != SDEMP_PEER_STATE_HAND_SHAKING)
      RtLogAssertFailed(__FILE__, __LINE__, "GetState() == SDEMP_PEER_STATE_HAND_SHAKING");
  };
  auto isOpen = [this] {
    if (m_state == SDEMP_PEER_STATE_OPEN) return true;
    RtLogAssertFailed(__FILE__, __LINE__, "GetState() == SDEMP_PEER_STATE_OPEN");
    return false;
  };
  switch (pdu->GetType()) {
    case SDEMP_PDU_TYPE_PEER_REQUEST:
      expectHandshake();
      HandleRequest(static_cast<CSdempPduModifyRequest&>(*pdu), 1);
      break;
    case SDEMP_PDU_TYPE_MODIFY_REQUEST:
      if (isOpen()) HandleRequest(static_cast<CSdempPduModifyRequest&>(*pdu), 2);
      break;
    case SDEMP_PDU_TYPE_TIME_SYNC_REQUEST: {
      expectHandshake();
      auto& request = static_cast<CSdempPduTimeSyncRequest&>(*pdu);
      OnTimeSync(request.time_stamp, request.uid);
      CSdempPduTimeSyncResponse response(NowSeconds(), m_conf->GetUid(), GetTickCountMs());
      SendPdu(response);
      break;
    }
    case SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE: {
      auto& response = static_cast<CSdempPduTimeSyncResponse&>(*pdu);
      expectHandshake();
      OnTimeSync(response.time_stamp, response.uid);
      if (m_state == SDEMP_PEER_STATE_HAND_SHAKING)
        m_conf->OnTimeSyncComplete(this);
      else
        RtLogAssertFailed(__FILE__, __LINE__, "GetState()== SDEMP_PEER_STATE_HAND_SHAKING");
      break;
    }
    case SDEMP_PDU_TYPE_SET_BUFFER_SIZE:
      isOpen();
      m_conf->OnSetBufferSize(m_uid, static_cast<CSdempPduSetBufferSize&>(*pdu), m_bUplink);
      break;
    case SDEMP_PDU_TYPE_BUFFER_FULL_INDICATION:
      isOpen();
      m_conf->OnBufferFull(static_cast<CSdempPduBufferFullIndication&>(*pdu).path);
      break;
    case SDEMP_PDU_TYPE_DATA_SUBSCRIBE:
      isOpen();
      HandleSubscribe(*pdu);
      break;
    case SDEMP_PDU_TYPE_REDUCE_BUFFER_SIZE:
      isOpen();
      m_reduced += static_cast<CSdempPduReduceBufferSize&>(*pdu).amount;
      break;
    case SDEMP_PDU_TYPE_MEETING_CLOSE:
      // A server closes the meeting to a link still shaking hands when it cannot answer the join.
      m_conf->HandleServerPdu(m_uid, *pdu);
      break;
    case SDEMP_PDU_TYPE_STRING: RtLogAssertFailed(__FILE__, __LINE__, "false"); break;
    default:
      isOpen();
      m_conf->HandleServerPdu(m_uid, *pdu);
      break;
  }
  // Gives back the reference DecodePdu handed out, so a case has to end in a break and not a
  // return.
  pdu->ReleaseReference();
}

void CDempPeer::HandleRequest(CSdempPduModifyRequest& aPdu, int aKind) {
  CountDelay(aPdu);
  // Has to run before the conference is called: the conference may refuse a document request and
  // withdraw it, or supply its data, and either needs the entry to be in the queue already.
  Bookkeep(aPdu.updates);
  if (m_conf) m_conf->HandleRequestPdu(this, aKind, aPdu);
}

void CDempPeer::CountDelay(const CSdempPduModifyRequest& aPdu) {
  uint8_t priority = aPdu.updates.empty() ? 0 : aPdu.updates.front()->priority;
  // A priority beyond the six counters is counted with the last.
  if (priority >= SDEMP_PRIORITY_COUNT) priority = SDEMP_PRIORITY_COUNT - 1;
  const int32_t now = NowSeconds();
  // With offset 3, a stamp of 2000 read at 2005 gives a delay of 2.
  int32_t delay = now - aPdu.time_stamp - static_cast<uint16_t>(m_clockOffset);
  if (delay < 0) {
    // A result below zero resets the offset so that this message counts as undelayed: offset 3,
    // stamp 2000 and now 2001 give -2, the offset becomes 1, and later delays are counted from
    // there.
    m_clockOffset = static_cast<int16_t>(now - aPdu.time_stamp);
    delay = 0;
  }
  const auto d = static_cast<uint16_t>(delay > 0xFFFE ? 0xFFFE : delay);
  if (d > m_maxDelay[priority]) m_maxDelay[priority] = d;
  if (m_minDelay[priority] == 0xFFFF || d < m_minDelay[priority]) m_minDelay[priority] = d;
}

void CDempPeer::Bookkeep(const SdempDataList& aUpdates) {
  for (const SdempDataPtr& update : aUpdates) {
    if (update->data_type == SDEMP_DATA_TYPE_MINMAX && update->action == SDEMP_ACTION_REPORT) {
      auto found = std::find_if(m_reported.begin(), m_reported.end(), [&](auto& r) { return r.first == update->path; });
      if (found != m_reported.end())
        found->second = update->param_dw3;
      else
        m_reported.emplace_back(update->path, update->param_dw3);
    } else if (update->action == SDEMP_ACTION_DESTROY) {
      if (update->data_type == SDEMP_DATA_TYPE_MINMAX)
        std::erase_if(m_reported, [&](auto& r) { return r.first == update->path; });
      if (m_conf) m_conf->RemoveBufferSizeRecords(update->path);
    } else if (update->data_type == SDEMP_DATA_TYPE_DOC_SHARE &&
               (update->action == SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST ||
                update->action == SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST)) {
      AddDocShareRequest(update->path, update->action == SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST);
    }
  }
}

void CDempPeer::HandleSubscribe(CSdempPdu& aPdu) {
  auto& subscribe = static_cast<CSdempPduDataSubscribe&>(aPdu);
  AssertThread();
  if (subscribe.turn_off) {
    // Turning off a path already off ends here, so the conference hears of changes and not of
    // repeats.
    if (IsPathTurnedOff(subscribe.path) || !MayTurnOff(subscribe.path)) return;
    m_turnedOff.insert(subscribe.path);
  } else {
    if (!IsPathTurnedOff(subscribe.path)) return;
    m_turnedOff.erase(subscribe.path);
  }
  if (m_conf) m_conf->OnDataSubscribe(this, subscribe);
}

bool CDempPeer::MayTurnOff(const std::string& aPath) const {
  // Only a path a resource stands at is kept, and only so many: a peer's words cannot grow the set
  // without end.
  if (m_conf && m_conf->GetTree().Find(aPath) && m_turnedOff.size() < kMaxTurnedOffPaths) return true;
  // The path comes from the remote side, so the log takes only its first 64 characters.
  RT_LOG_ERROR("[Sdemp]" << "CDempPeer::HandleSubscribe, turn-off not kept, path=" << aPath.substr(0, 64)
                         << ", turned off=" << m_turnedOff.size() << ", confid=" << m_confId
                         << " this=" << static_cast<const void*>(this));
  return false;
}

void CDempPeer::TurnOffPath(const std::string& aPath) {
  AssertThread();
  m_turnedOff.insert(aPath);
}

size_t CDempPeer::TurnOnPath(const std::string& aPath) {
  AssertThread();
  return m_turnedOff.erase(aPath);
}

void CDempPeer::RemoveStreamPath(const std::string& aPath, uint8_t aPriority) {
  AssertThread();
  // A priority out of range has no tree, but the turned-off mark is still removed.
  if (aPriority < SDEMP_PRIORITY_COUNT) m_trees[aPriority]->RemoveResource(aPath);
  m_turnedOff.erase(aPath);
}

bool CDempPeer::GetReportedValue(const std::string& aPath, uint32_t& aValue) const {
  for (const auto& [path, value] : m_reported) {
    if (path == aPath) {
      aValue = value;
      return true;
    }
  }
  return false;
}

void CDempPeer::AddDocShareRequest(const std::string& aPath, bool aUrgent) {
  AssertThread();
  if (!aUrgent) {
    // Not ready and without data until UpdateDocShareRequest fills it in. The queue is not
    // searched first, so asking twice makes two entries.
    doc_request_queue_.push_back(DocShareRequest{aPath, false, nullptr});
    return;
  }
  auto found = std::find_if(doc_request_queue_.begin(), doc_request_queue_.end(),
                            [&](const DocShareRequest& r) { return r.path == aPath; });
  // An urgent request moves an entry already waiting and adds none. With A, B, C queued, an urgent
  // C gives C, A, B.
  if (found == doc_request_queue_.end() || found == doc_request_queue_.begin()) return;
  DocShareRequest moved = *found;
  doc_request_queue_.erase(found);
  doc_request_queue_.push_front(moved);
}

void CDempPeer::UpdateDocShareRequest(SdempData* aUpdate) {
  AssertThread();
  for (DocShareRequest& request : doc_request_queue_) {
    if (request.path == aUpdate->path) {
      request.ready = true;
      request.data = aUpdate;
      break;
    }
  }
  // Being ready is not enough to be sent: if B becomes ready behind A, B stays until A has gone or
  // been withdrawn.
  ProcessDocShareRequestQueue();
}

bool CDempPeer::MoveDocShareRequest2Front(const std::string& aPath) {
  AssertThread();
  auto found = std::find_if(doc_request_queue_.begin(), doc_request_queue_.end(),
                            [&](const DocShareRequest& r) { return r.path == aPath; });
  if (found == doc_request_queue_.end()) return false;
  DocShareRequest moved = *found;
  doc_request_queue_.erase(found);
  doc_request_queue_.push_front(moved);
  RT_LOG_DEBUG("[Sdemp]" << "CDempPeer::MoveDocShareRequest2Front, path=" << aPath << ", confid=" << m_confId
                         << " this=" << static_cast<void*>(this));
  return true;
}

void CDempPeer::RemoveDocShareRequestFromQueue(const std::string& aPath) {
  AssertThread();
  if (aPath.empty()) return;
  for (const char* root : kDocumentRoots) {
    // Skips a document root and whatever is a leading part of one: removing /BGPIC is ignored,
    // since /BGPIC/DS starts with it, while /DS/7 goes on to be removed.
    if (std::string(root).compare(0, aPath.size(), aPath) == 0) return;
  }
  // The slash ends the match at a path element: /DS/1/ covers /DS/1 and /DS/1/2 but not /DS/12.
  const std::string prefix = aPath + "/";
  RT_LOG_DEBUG("[Sdemp]" << "CDempPeer::RemoveDocShareRequestFromQueue, path=" << aPath << ", confid=" << m_confId
                         << " this=" << static_cast<void*>(this));
  m_deletedPaths.push_back(prefix);
  RemoveDocShareRequestFromQueue_i(prefix);
}

void CDempPeer::RemoveDocShareRequestFromQueue_i(const std::string& aPrefix) {
  for (auto at = doc_request_queue_.begin(); at != doc_request_queue_.end();) {
    if ((at->path + "/").compare(0, aPrefix.size(), aPrefix) == 0) {
      RT_LOG_DEBUG("[Sdemp]" << "CDempPeer::RemoveDocShareRequestFromQueue_i, erase path=" << at->path
                             << ", confid=" << m_confId << " this=" << static_cast<void*>(this));
      at = doc_request_queue_.erase(at);
    } else {
      ++at;
    }
  }
  m_docChannelIdle = true;
}

void CDempPeer::WithdrawDocShareRequest(const std::string& aPath) {
  AssertThread();
  std::erase_if(doc_request_queue_, [&](const DocShareRequest& aRequest) { return aRequest.path == aPath; });
  // The entry taken out may have been the one at the front, with a ready one behind it.
  ProcessDocShareRequestQueue();
}

void CDempPeer::ProcessDocShareRequestQueue() {
  if (doc_request_queue_.empty() || !m_docChannelIdle) return;
  // Requests may have been queued after the removal, so the removed prefixes are applied again
  // before the front is read.
  for (const std::string& deleted : m_deletedPaths) RemoveDocShareRequestFromQueue_i(deleted);
  // The pass above can empty the list, and front() on an empty list is undefined.
  if (doc_request_queue_.empty()) return;
  DocShareRequest& first = doc_request_queue_.front();
  if (!first.ready) return;
  if (!first.data) {
    RtLogAssertFailed(__FILE__, __LINE__, "(*doc_request_queue_.begin()).data.Get() != NULL");
    return;
  }
  // Holds the update, as pop_front destroys the entry together with its reference.
  SdempDataPtr data = first.data;
  doc_request_queue_.pop_front();
  UpdateRequest(data.Get());
}

void CDempPeer::OnPeerDisconnect(int aReason) {
  CRtAutoPtr<CDempPeer> self(this);
  AssertThread();
  SetState(SDEMP_PEER_STATE_CLOSED);
  if (CDempConf* conf = m_conf) {
    // Cleared before the call, so that whatever the conference calls back finds a link without a
    // conference, and a second disconnect does not report again.
    m_conf = nullptr;
    CRtAutoPtr<CDempConf> keep(conf);
    conf->OnPeerDisconnected(this, static_cast<int16_t>(aReason));
  }
  if (aReason == static_cast<int>(SDEMP_KICKOUT_DUPLICATE_UID)) {
    RT_LOG_INFO("[Sdemp]" << "Duplicate uid, confid=" << m_confId << ", uid=" << m_uid
                          << " this=" << static_cast<void*>(this));
    CSdempPduKickout kickout(m_uid, SDEMP_KICKOUT_DUPLICATE_UID);
    ClearBuffers(false);
    CRtMessageBlock block(kickout.GetLength());
    // Sent straight to the session peer rather than through the command queue, as the link is
    // given up in the next lines.
    if (kickout.Encode(block) == RT_OK && m_sessionPeer) m_sessionPeer->SendMessage(block);
    if (m_sessionPeer) {
      m_sessionPeer->SetSink(nullptr);
      m_sessionPeer->ReleaseReference();
      m_sessionPeer = nullptr;
    }
  }
}

// Frees the message chains held by raw pointer and empties the trees and queues. The destructor
// passes true and the trees are deleted; with false they are only cleared and can take resources
// again. A second call finds null pointers and empty queues.
void CDempPeer::ClearBuffers(bool aDestroy) {
  AssertThread();
  for (size_t i = 0; i < SDEMP_PRIORITY_COUNT; ++i) {
    if (m_send_treedata_buf[i]) m_send_treedata_buf[i]->DestroyChained();
    m_send_treedata_buf[i] = nullptr;
    m_send_treedata_buf_type[i] = 0;
    if (!m_trees[i]) continue;
    if (aDestroy)
      m_trees[i].reset();
    else
      m_trees[i]->Clear();
  }
  for (CRtMessageBlock* chain : m_commandQueue) chain->DestroyChained();
  m_commandQueue.clear();
  m_queuedCommandBytes = 0;
  if (m_send_doc_buf) m_send_doc_buf->DestroyChained();
  m_send_doc_buf = nullptr;
  if (m_mediaTree) {
    if (aDestroy)
      m_mediaTree.reset();
    else
      m_mediaTree->Clear();
  }
  m_audioQueue.clear();
  m_audioWait.Dropped();
  m_commandBlocked = m_dataBlocked = false;
  m_docChannelIdle = true;
  doc_request_queue_.clear();
}
