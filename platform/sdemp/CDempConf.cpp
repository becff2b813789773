/*
 * Moves updates between one conference's data tree, its peer links and the application. Requests
 * from a peer enter at HandleRequestPdu, which sorts them by kind, type and action for handlers
 * that the derived class largely supplies. Updates leave through SendUpdates towards a peer and
 * through ReportUpdatesToApp towards the application, where fragmented video is joined first. The
 * buffer-size settings and the count of settings per peer are two views of the same data and have
 * to change together. No lock is taken here, so callers must not run these methods at the same
 * time.
 */
#include "platform/sdemp/CDempConf.h"

#include <ctime>

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/stnlib/StnTicks.h"

namespace {

constexpr size_t kMaxPathLength = 255;

// The ranges start at 1, so action 0 is refused for every type, as is any action of an unlisted
// type. Action 4, for example, passes for a list but not for audio.
bool ActionAllowed(uint8_t aType, uint8_t aAction) {
  switch (aType) {
    case SDEMP_DATA_TYPE_FOLDER:
    case SDEMP_DATA_TYPE_BINARY:
    case SDEMP_DATA_TYPE_VIDEO:
    case SDEMP_DATA_TYPE_AUDIO:
    case SDEMP_DATA_TYPE_STREAM: return aAction >= 1 && aAction <= 3;
    case SDEMP_DATA_TYPE_MINMAX:
    case SDEMP_DATA_TYPE_LIST: return aAction >= 1 && aAction <= 4;
    case SDEMP_DATA_TYPE_DOC_SHARE: return aAction >= 1 && aAction <= 6;
    default: return false;
  }
}

}  // namespace

CDempConf::CDempConf(const std::string& aConfId, ISmpnSession* aSession, IMemFileCache* aCache)
    : m_confId(aConfId), m_session(aSession), m_cache(aCache) {
  RT_LOG_DEBUG("CDempConf, conf_id=" << m_confId << " this=" << static_cast<void*>(this));
  if (m_session) m_session->SetSink(this);
  m_created = static_cast<uint32_t>(std::time(nullptr));
}

CDempConf::~CDempConf() {
  // Peers are counted and may outlive the map's reference, so their buffers are cleared before the
  // references go.
  for (auto& [handle, peer] : m_peer_mgr) peer->ClearBuffers(false);
  m_peer_mgr.clear();
  m_bufferSizes.clear();
  m_bufferSizeCounts.clear();
  // The session is counted too and can live on after this object. Its sink is reset first, or it
  // would keep a pointer to a destroyed conference.
  if (m_session) m_session->SetSink(nullptr);
  m_session = nullptr;
  if (m_recorder) {
    m_recorder->SetRecord(false, std::string());
    m_recorder = nullptr;
  }
  RT_LOG_DEBUG("~CDempConf, conf_id=" << m_confId << " this=" << static_cast<void*>(this));
  m_pendingFrames.clear();
  m_timer.Cancel();
}

// The tests run in order and the first failure decides the code returned. The update is adjusted
// only after all of them pass, so a refused one comes back unchanged. A null conference merely
// skips the path count.
int CDempConf::CheckParam(CDempConf* aConf, SdempData& aUpdate) {
  if (aUpdate.action == SDEMP_ACTION_CREATE && aConf && aConf->m_tree.GetNodeCount() > SDEMP_MAX_PATH_COUNT) {
    RT_LOG_ERROR("CDempConf::CheckParam, max path count!");
    return SDEMP_ERROR_PATH_COUNT;
  }
  if (aUpdate.path == "/") {
    RT_LOG_ERROR("CDempConf::CheckParam, root path can't be changed!");
    return SDEMP_ERROR_ROOT_PATH;
  }
  // An empty or overlong path shares the root path's error code. The log shows at most 64
  // characters of it.
  if (aUpdate.path.empty() || aUpdate.path.size() > kMaxPathLength) {
    RT_LOG_ERROR("CDempConf::CheckParam, invalid param, path=" << aUpdate.path.substr(0, 64));
    return SDEMP_ERROR_ROOT_PATH;
  }
  if (aUpdate.GetBlockLength() > SDEMP_MAX_PARAM_BS_LEN) {
    RT_LOG_ERROR("CDempConf::CheckParam, invalid param, pUpdate->param_bs.len > SDEMP_MAX_PARAM_BS_LEN");
    return SDEMP_ERROR_PARAM_TOO_BIG;
  }
  // A document's create names its whole size in param_dw and may carry its first bytes.
  if (aUpdate.data_type == SDEMP_DATA_TYPE_DOC_SHARE && aUpdate.action == SDEMP_ACTION_CREATE &&
      (aUpdate.param_dw > SDEMP_MAX_DOC_SHARE_LEN || aUpdate.GetBlockLength() > SDEMP_MAX_DOC_SHARE_LEN)) {
    RT_LOG_ERROR("sdemp_conference_client::CheckParam, ds data too big, path=" << aUpdate.path
                                                                               << ", size = " << aUpdate.param_dw);
    return SDEMP_ERROR_PARAM_TOO_BIG;
  }
  if (!IsValidDataType(aUpdate.data_type)) {
    RtLogAssertFailed(__FILE__, __LINE__, "IsValidDataType(pUpdate->data_type)");
    return SDEMP_ERROR_DATA_TYPE;
  }
  bool actionOk = ActionAllowed(aUpdate.data_type, aUpdate.action);
  // A min/max create takes param_dw2 from 0 to 2, and anything but 0 also needs an owner bit in
  // the attributes. With no owner bit, 0 passes while 1 is refused.
  if (actionOk && aUpdate.data_type == SDEMP_DATA_TYPE_MINMAX && aUpdate.action == SDEMP_ACTION_CREATE &&
      (aUpdate.param_dw2 > 2 || (aUpdate.param_dw2 != 0 && (aUpdate.attrib & SDEMP_ATTRIB_OWNER_MASK) == 0)))
    actionOk = false;
  if (!actionOk) {
    if (aUpdate.data_type == SDEMP_DATA_TYPE_FOLDER)
      RT_LOG_ERROR("CDempConf::CheckParam, invalid param, data_type=" << static_cast<int>(aUpdate.data_type)
                                                                      << ", action=" << static_cast<int>(aUpdate.action));
    else
      RtLogAssertFailed(__FILE__, __LINE__, "action allowed for the data type");
    return SDEMP_ERROR_ACTION;
  }
  // The priority picks one of the six send queues of every peer.
  if (aUpdate.priority >= SDEMP_PRIORITY_COUNT) {
    RT_LOG_ERROR("CDempConf::CheckParam, invalid param, priority=" << static_cast<int>(aUpdate.priority));
    return SDEMP_ERROR_PRIORITY;
  }
  // Audio goes to queue 0 whatever was asked for. This follows the range test, so an audio update
  // with an invalid priority is still refused.
  if (aUpdate.data_type == SDEMP_DATA_TYPE_AUDIO) aUpdate.priority = 0;
  if (aUpdate.data_type == SDEMP_DATA_TYPE_DOC_SHARE) aUpdate.param_dw3 = 0;
  return RT_OK;
}

// The base class has nowhere to deliver a notice; a derived class that reports to an application
// must override this.
void CDempConf::AddToNotifyList(int, int, const SdempDataList&) {
  RtLogAssertFailed("platform/sdemp/sdemp_conference.h", __LINE__, "false");
}

CDempPeer* CDempConf::GetPeer(uint64_t aHandle) {
  auto found = m_peer_mgr.find(aHandle);
  return found == m_peer_mgr.end() ? nullptr : found->second.Get();
}

void CDempConf::OnTimer() {
  // A peer's step may end the link; the map is walked over a copy.
  PeerMap peers = m_peer_mgr;
  // The copied map holds references, so a peer removed by an earlier step is still valid here, and
  // its state is read just before its own step.
  for (auto& [handle, peer] : peers)
    if (peer->GetState() == SDEMP_PEER_STATE_OPEN) peer->OnTimer();
}

// The result is a reference, so the empty string is static and outlives the call.
const std::string& CDempConf::GetMyUid() {
  static const std::string empty;
  return empty;
}

void CDempConf::OnStreamCreated(SdempData* aUpdate, uint64_t aRequestorId) {
  // A result of 0 means that no channel was given, and the peers are then left untouched.
  if (m_outgoing.AddStreamChannel(*aUpdate) == 0) {
    RT_LOG_ERROR("CDempConf::OnStreamCreated, no stream channel left, path=" << aUpdate->path);
    return;
  }
  for (auto& [handle, peer] : m_peer_mgr)
    if (handle != aRequestorId) peer->TurnOffPath(aUpdate->path);
}

void CDempConf::OnStreamDestroyed(const std::string& aPath, uint8_t aPriority) {
  m_outgoing.DeleteStreamChannel(aPath);
  for (auto& [handle, peer] : m_peer_mgr) peer->RemoveStreamPath(aPath, aPriority);
}

// The server-owned attribute outranks the recorded requestor, and a requestor of 0xFFFFFFFF stands
// for none. Callers must expect null: for an unknown path, for a node without a requestor, and for
// an owner that is no longer in the peer map.
CDempPeer* CDempConf::GetResOwnerPeer(const std::string& aPath) {
  CDempResourceForConf* node = m_tree.Find(aPath);
  if (!node) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    RT_LOG_ERROR("CDempConf::GetResOwnerPeer, resource not found, path=" << aPath);
    return nullptr;
  }
  if (node->GetAttrib() & SDEMP_ATTRIB_SERVER_OWNED) return GetPeer(SDEMP_SERVER_PEER_HANDLE);
  if (node->GetRequestorId() == 0xFFFFFFFFu) {
    RT_LOG_ERROR("CDempConf::GetResOwnerPeer," << "peer_handle=" << 4294967295u << "path=" << aPath
                                               << " this=" << static_cast<void*>(this));
    return nullptr;
  }
  return GetPeer(node->GetRequestorId());
}

// This may drop the last reference and destroy the peer, so a caller that goes on using it needs a
// reference of its own. It also invalidates an iterator standing on that entry.
void CDempConf::RemovePeer(uint64_t aHandle) { m_peer_mgr.erase(aHandle); }

void CDempConf::SendUpdates(CDempPeer* aPeer, const SdempDataList& aList) {
  if (!aPeer) return;
  for (const SdempDataPtr& update : aList)
    if (PeerMayHear(aPeer->GetPeerUid(), *update)) aPeer->UpdateRequest(update.Get());
}

bool CDempConf::OnTimeSyncComplete(CDempPeer* aPeer) {
  SdempDataList list;
  m_tree.AddToRequestPdu(list, false, aPeer->GetPeerUid(), false);
  // Filtering comes before the request is built, so its length and content cover only what this
  // peer may be told.
  std::erase_if(list, [&](const SdempDataPtr& aUpdate) { return !PeerMayHear(aPeer->GetPeerUid(), *aUpdate); });
  CSdempPduPeerRequest request(list, &m_outgoing);
  CRtMessageBlock block(request.GetLength());
  const int rv = request.Encode(block);
  RT_LOG_INFO("CDempConf::OnTimeSyncComplete, send peerRequestPdu update_count=" << list.size()
                                                                                << " this=" << static_cast<void*>(this));
  // The duplicate is what gets sent, since the block itself is on the stack and ends with this
  // call. A failed encoding leaves null and shares the error path below.
  CRtMessageBlock* chain = rv == RT_OK ? block.DuplicateChained() : nullptr;
  // Blocks linked behind the one on the stack are cut off and freed separately. The duplicate has
  // to be made first, while the chain is still whole.
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  if (!chain) {
    RT_LOG_ERROR("CDempConf::OnTimeSyncComplete, the tree cannot be announced, update_count=" << list.size()
                                                                                             << ", ret=" << rv);
    return false;
  }
  aPeer->SendPdu(chain);
  return true;
}

void CDempConf::HandleRequestPdu(CDempPeer* aPeer, int aKind, CSdempPduModifyRequest& aPdu) {
  // A request of kind 1 is handled as a whole; the updates of other kinds are handled one at a
  // time, in their order in the PDU.
  if (aKind == 1) {
    HandlePeerRequestPdu(aPeer, aPdu);
    return;
  }
  for (const SdempDataPtr& update : aPdu.updates) {
    const uint8_t action = update->action;
    // Only document requests, cancels and data go to the document handler; a document's create
    // takes the general way at the end. This test comes first because the message test below looks
    // at the action alone, whatever the type.
    if (update->data_type == SDEMP_DATA_TYPE_DOC_SHARE &&
        (action == SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST || action == SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST ||
         action == SDEMP_ACTION_DOC_SHARE_CANCEL_REQUEST || action == SDEMP_ACTION_DOC_SHARE_DATA))
      HandleDocSharePdu(aPeer, update.Get());
    else if (action == SDEMP_ACTION_MESSAGE)
      HandleMessageRequestPdu(aPeer, update.Get());
    else
      HandlePeerUpdate(aPeer, update.Get());
  }
}

// The user must match in both modes. An exact drop also compares the type and the full path, while
// a prefix drop ignores the type, so removing the folder /room also drops a frame pending for
// /room/cam.
void CDempConf::DropPendingFrames(uint8_t aDataType, const std::string& aPath, const std::string& aUid, bool aPrefix) {
  std::erase_if(m_pendingFrames, [&](const PendingFrame& frame) {
    const std::string& path = frame.pUpdate->path;
    const bool pathMatches = aPrefix ? path.compare(0, aPath.size(), aPath) == 0 : path == aPath;
    return (aPrefix || frame.pUpdate->data_type == aDataType) && pathMatches && frame.pUpdate->uid == aUid;
  });
}

void CDempConf::ReportUpdatesToApp(const SdempDataList& aList) {
  for (const SdempDataPtr& update : aList) {
    // A create or destroy ends the life of the earlier stream, so its half-joined frame goes
    // before the application hears of the change.
    if (update->data_type == SDEMP_DATA_TYPE_VIDEO &&
        (update->action == SDEMP_ACTION_CREATE || update->action == SDEMP_ACTION_DESTROY))
      DropPendingFrames(SDEMP_DATA_TYPE_VIDEO, update->path, update->uid, false);
    // A fragment is not reported itself; MergeVedioData notifies once the frame is complete.
    if (update->data_type == SDEMP_DATA_TYPE_VIDEO && (update->param_dw3 & SDEMP_UPDATE_FRAGMENT_BIT)) {
      MergeVedioData(update.Get());
      continue;
    }
    if (update->data_type == SDEMP_DATA_TYPE_FOLDER && update->action == SDEMP_ACTION_DESTROY)
      DropPendingFrames(SDEMP_DATA_TYPE_FOLDER, update->path, update->uid, true);
    AddToNotifyList(3, 0, SdempDataList{update});
  }
}

// Joins the fragments of one frame, keeping one pending frame per path and user. Fragments are
// numbered from 1 and must arrive in order: one with an unexpected index is refused. A newer
// frame's first fragment displaces an unfinished older one.
void CDempConf::MergeVedioData(SdempData* aUpdate) {
  RT_ASSERTE_RETURN_VOID(IsVideoDataType(aUpdate->data_type));
  const uint32_t chainLength = aUpdate->GetBlockLength();
  // The header fields fill bytes 0 to 11, hence the 12 on top of the largest payload.
  RT_ASSERTE_RETURN_VOID(chainLength <= SDEMP_MAX_SMALL_PKT_LEN+12);
  unsigned char head[SDEMP_FRAGMENT_HEAD_LEN] = {};
  if (!aUpdate->param_bs || aUpdate->param_bs->Read(head, SDEMP_FRAGMENT_HEAD_LEN, nullptr, false) != RT_OK) return;
  // The fields are put together byte by byte, low byte first, whatever the machine's own order:
  // bytes 02 01 give 0x0102, which is 258.
  auto u16 = [&](int at) { return static_cast<uint16_t>(head[at] | (head[at + 1] << 8)); };
  auto u32 = [&](int at) { return static_cast<uint32_t>(u16(at) | (static_cast<uint32_t>(u16(at + 2)) << 16)); };
  const uint32_t total_len = u32(0);
  const uint16_t pkt_cnt = u16(4);
  const uint16_t pkt_idx = u16(6);
  const uint32_t pkt_seq = u32(8);
  // The duplicate is stepped past the header while the update keeps its own view. From here on
  // this method owns the payload, so every way out must append it or destroy it.
  CRtMessageBlock* payload = aUpdate->param_bs->DuplicateChained();
  payload->AdvanceChainedReadPtr(SDEMP_FRAGMENT_HEAD_LEN);
  payload = payload->ReclaimGarbage();

  auto found = std::find_if(m_pendingFrames.begin(), m_pendingFrames.end(), [&](const PendingFrame& frame) {
    return frame.pUpdate->data_type == SDEMP_DATA_TYPE_VIDEO && frame.pUpdate->path == aUpdate->path &&
           frame.pUpdate->uid == aUpdate->uid;
  });
  // The difference is taken in 16 bits and read as signed, so it survives a wrap: 2 after 65535
  // gives 3 and is newer, while 5 after 7 gives -2 and is not. Fragments of the same frame give 0.
  const bool newer = found != m_pendingFrames.end() &&
                     static_cast<int16_t>(static_cast<uint16_t>(pkt_seq) - static_cast<uint16_t>(found->seq)) > 0;
  if (found != m_pendingFrames.end() && !newer) {
    PendingFrame& frame = *found;
    bool appended = false;
    // A first fragment that is not newer would restart a frame already begun; it is refused and
    // the pending frame stays as it was.
    if (pkt_idx == 1) {
      RT_LOG_ERROR("CDempConf::MergeVedioData, (path,total_len,pkt_cnt,pkt_idx,pkt_seq)=" << "(" << aUpdate->path << ","
                   << total_len << "," << pkt_cnt << "," << pkt_idx << "," << pkt_seq << ")"
                   << ", this(path,seq,total_cnt,next_expect_idx,pkt_seq)=" << "(" << frame.pUpdate->path << ","
                   << frame.seq << "," << frame.total_cnt << "," << frame.next_expect_idx << "," << pkt_seq << ")"
                   << " this=" << static_cast<void*>(this));
      RtLogAssertFailed(__FILE__, __LINE__, "false");
    } else if (pkt_seq < frame.seq) {
      RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
    } else if (pkt_cnt != frame.total_cnt) {
      RtLogAssertFailed(__FILE__, __LINE__, "(*found).total_cnt == pkt_cnt");
    } else if (pkt_idx == frame.next_expect_idx) {
      appended = true;
      if (payload) frame.pUpdate->param_bs->Append(payload);
      // The frame's chain has taken the payload over, so it must not be destroyed below.
      payload = nullptr;
      // The expected index is still that of the fragment just appended. With three fragments it
      // starts at 2, moves to 3 after the second, and equals the count once the third is in.
      if (frame.next_expect_idx == frame.total_cnt) {
        if (frame.pUpdate->GetBlockLength() == total_len) {
          // Erasing the entry ends the reference called frame, so the update is held separately
          // first. The notice goes out last, when the list no longer contains the frame.
          SdempDataPtr whole = frame.pUpdate;
          m_pendingFrames.erase(found);
          AddToNotifyList(3, 0, SdempDataList{whole});
        } else {
          RtLogAssertFailed(__FILE__, __LINE__, "total_len == (*found).pUpdate->param_bs->GetChainedLength()");
        }
      } else {
        ++frame.next_expect_idx;
      }
    } else {
      RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
    }
    if (!appended && payload) payload->DestroyChained();
    return;
  }
  // Getting here means that nothing is pending or that this fragment is newer. A frame cannot be
  // joined from its middle, so a later index is refused and an older pending frame is kept.
  if (pkt_idx != 1) {
    RT_LOG_ERROR("CDempConf::MergeVedioData, new pkt not start from 1, (path,my_seq,pkt_seq,pkt_cnt,pkt_idx)=" << "("
                 << aUpdate->path << "," << (found != m_pendingFrames.end() ? found->seq : 0) << "," << pkt_seq << ","
                 << pkt_cnt << "," << pkt_idx << ")!" << " this=" << static_cast<void*>(this));
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    if (payload) payload->DestroyChained();
    return;
  }
  if (found != m_pendingFrames.end()) m_pendingFrames.erase(found);
  // The count must be exactly what the total length needs. Three fragments fit only a total above
  // two full payloads and at most three; a single fragment is refused, since such a frame needs no
  // joining.
  if (pkt_cnt < 2 || total_len <= static_cast<uint32_t>(pkt_cnt - 1) * SDEMP_MAX_SMALL_PKT_LEN ||
      total_len > static_cast<uint32_t>(pkt_cnt) * SDEMP_MAX_SMALL_PKT_LEN) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    if (payload) payload->DestroyChained();
    return;
  }
  SdempDataPtr frame(new SdempData(*aUpdate, false));
  // Without the bit the joined frame counts as a whole one.
  frame->param_dw3 &= ~SDEMP_UPDATE_FRAGMENT_BIT;
  // An empty first payload still gets a block, because later fragments are appended to it.
  frame->param_bs = payload ? payload : CRtMessageBlock(0).DuplicateChained();
  m_pendingFrames.push_back(PendingFrame{frame, pkt_seq, pkt_cnt, 2});
}

// Mode 1 gives the lowest value, any other mode the highest. The start value is neutral for the
// mode and gives way to the node's own value if the node exists. With an own value of 5 and peers
// reporting 3 and 9, mode 1 gives 3 and the others 9.
uint32_t CDempConf::CombineValue(const std::string& aPath, uint32_t aMode) {
  uint32_t value = aMode == 1 ? 0xFFFFFFFFu : 0;
  if (CDempResourceForConf* node = m_tree.Find(aPath)) value = node->GetOwnValue();
  for (auto& [handle, peer] : m_peer_mgr) {
    uint32_t reported = 0;
    // A peer that has reported nothing for the path must not count as zero, which would win every
    // minimum.
    if (!peer->GetReportedValue(aPath, reported)) continue;
    value = aMode == 1 ? std::min(value, reported) : std::max(value, reported);
  }
  return value;
}

bool CDempConf::SetBufferSizeRecord(uint64_t aPeer, uint32_t aBufferType, const std::string& aPath, uint32_t aMax,
                                    bool aBounded) {
  // Changing an existing setting leaves its first peer, and so the counts, as they are; the bound
  // does not apply. False means unchanged here and refused further down.
  if (auto found = m_bufferSizes.find(aPath); found != m_bufferSizes.end()) {
    BufferSizeRecord& record = found->second;
    if (record.buffer_type == aBufferType && record.max == aMax) return false;
    record.buffer_type = aBufferType;
    record.max = aMax;
    return true;
  }
  size_t& count = m_bufferSizeCounts[aPeer];
  if (aBounded && count >= kMaxBufferSizeRecordsPerPeer) {
    RT_LOG_ERROR("CDempConf::SetBufferSizeRecord, too many settings of one peer, peer=" << aPeer
                 << ", path=" << aPath.substr(0, 64));
    return false;
  }
  // Unbounded settings are counted too, so that removing one later takes off what was added.
  ++count;
  m_bufferSizes.emplace(aPath, BufferSizeRecord{aPeer, aBufferType, aPath, aMax});
  return true;
}

void CDempConf::OnSetBufferSize(uint64_t aPeer, CSdempPduSetBufferSize& aPdu, bool aFromUplink) {
  if (aPdu.buffer_type >= SDEMP_PRIORITY_COUNT) {
    RT_LOG_ERROR("CDempConf::OnSetBufferSize, invalid buffer_type=" << static_cast<int>(aPdu.buffer_type));
    return;
  }
  // An unchanged or refused setting stops here and is not passed on to the other peers.
  if (!SetBufferSizeRecord(aPeer, aPdu.buffer_type, aPdu.path, aPdu.max, !aFromUplink)) return;
  for (auto& [handle, peer] : m_peer_mgr) {
    // The setter is recognised by its user id, not by its handle in the map.
    if (peer->GetPeerUid() == aPeer || peer->GetState() != SDEMP_PEER_STATE_OPEN) continue;
    peer->SetMaxBufferSize(aPdu);
    CSdempPduSetBufferSize copy(aPdu.buffer_type, aPdu.path, aPdu.max);
    peer->SendPdu(copy);
  }
}

void CDempConf::RemoveBufferSizeRecords(const std::string& aPath) {
  auto found = m_bufferSizes.find(aPath);
  if (found == m_bufferSizes.end()) return;
  // The owner is read from the record, so its count is lowered before the record is erased.
  ForgetBufferSizeOf(found->second.peer);
  m_bufferSizes.erase(found);
}

void CDempConf::RemovePeerBufferSizeRecords(uint64_t aPeer) {
  std::erase_if(m_bufferSizes, [&](const auto& aEntry) { return aEntry.second.peer == aPeer; });
  // All of the peer's records are gone by now, so its count goes as a whole.
  m_bufferSizeCounts.erase(aPeer);
}

void CDempConf::ForgetBufferSizeOf(uint64_t aPeer) {
  auto count = m_bufferSizeCounts.find(aPeer);
  if (count == m_bufferSizeCounts.end()) return;
  // A count that reaches zero is removed, so the map keeps no entry for a peer without settings.
  if (--count->second == 0) m_bufferSizeCounts.erase(count);
}

void CDempConf::SetRecorder(ISdempRecorder* aRecorder) { m_recorder = aRecorder; }

void CDempConf::DumpNodeSize(std::string& aText) {
  char number[kFormatThousandsSize];
  FormatThousands(number, m_tree.GetNodeCount());
  aText += std::string("NodeSize=") + number + ", CurMinSend=, LastMinSend=, CurMinRecv=, LastMinRecv=";
}

void CDempConf::DumpTree(std::string& aText) {
  aText += "<br>Data tree:</b><br>";
  m_tree.Dump(aText);
  aText += "<b>OutgoingChannelMgr:</b><br>";
  m_outgoing.Dump(aText);
  // The hook comes last, so a derived class can add its own part after the common ones; its result
  // is not used.
  DumpHook(aText);
}
