// The send side of a peer link: routing, batching, channel flow and pacing.

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/stnlib/StnTicks.h"

namespace {

constexpr uint32_t kElapseTooLongMs = 30;
constexpr uint32_t kRateCheckMs = 300;
constexpr uint32_t kStatisticsMs = 1000;
constexpr uint32_t kDelayResetMs = 60000;
// Above 16 waiting audio records adjustDocSendRateDown cuts the upload rate; above 33 it also
// throws away the oldest ones, so a queue of 17 to 33 slows the data down without losing sound.
constexpr size_t kAudioBackedUp = 16;
constexpr size_t kAudioKept = 33;
constexpr int kCommandChannel = 0;
constexpr int kDataChannel = 1;
// Option number handed to the session's SetOption together with a pointer to the new rate, which
// the logs give in kb/s.
constexpr uint32_t kOptionUploadRate = 3;

}  // namespace

// Sorts an update into one of three waiting places: the media tree for video frames and document
// data, the audio queue for sound, and one of the priority trees for the rest. The first and the
// last are offered to the transport at once; audio stays queued until OnTimer calls SendAudio. The
// checks come first, so a refused update leaves the queues as they were.
void CDempPeer::UpdateRequest(SdempData* aUpdate) {
  if (m_fallenBehind) return;
  if (m_state != SDEMP_PEER_STATE_OPEN) {
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::UpdateRequest, path=" << aUpdate->path << ", type="
                           << static_cast<int>(aUpdate->data_type) << ", confid=" << m_confId
                           << " this=" << static_cast<void*>(this));
    return;
  }
  // The priority picks one of six queues: anything else is refused before it indexes one.
  if (aUpdate->priority >= SDEMP_PRIORITY_COUNT) {
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::UpdateRequest, invalid priority=" << static_cast<int>(aUpdate->priority)
                           << ", path=" << aUpdate->path << " this=" << static_cast<void*>(this));
    return;
  }
  // Creates and destroys pass even for a path that is turned off, so the peer still learns which
  // nodes exist; only the updates in between are held back.
  const bool createOrDestroy = aUpdate->action == SDEMP_ACTION_CREATE || aUpdate->action == SDEMP_ACTION_DESTROY;
  if (!createOrDestroy && IsPathTurnedOff(aUpdate->path)) return;

  CDempResourceForPeer* media = nullptr;
  if (aUpdate->data_type == SDEMP_DATA_TYPE_VIDEO && aUpdate->action != SDEMP_ACTION_DESTROY) {
    media = m_mediaTree->Find(aUpdate->path);
    if (media && media->IsWaitingForKeyFrame()) {
      // Bit 0 of param_dw marks a key frame in a video modify. While the node waits for one, other
      // frames are dropped, and either a key frame or a create ends the wait.
      const bool keyFrame = aUpdate->action == SDEMP_ACTION_MODIFY && (aUpdate->param_dw & 1);
      if (!keyFrame && aUpdate->action != SDEMP_ACTION_CREATE) return;
      RT_LOG_INFO("[Sdemp]" << "key frame comes. (conf_id,action,path)=" << m_confId
                            << static_cast<int>(aUpdate->action) << aUpdate->path << " this=" << static_cast<void*>(this));
      media->SetWaitingForKeyFrame(false);
    }
  }

  // What still waits for the path is dropped before the destroy itself is queued further down. In
  // the other order DropQueued would run with the destroy already in its tree.
  if (aUpdate->action == SDEMP_ACTION_DESTROY) {
    if (aUpdate->data_type == SDEMP_DATA_TYPE_MINMAX)
      std::erase_if(m_reported, [&](auto& r) { return r.first == aUpdate->path; });
    // The priority comes with each update, not with the path, so earlier updates for this path may
    // wait in any of the trees.
    for (auto& tree : m_trees) tree->DropQueued(aUpdate->path);
    if (aUpdate->data_type == SDEMP_DATA_TYPE_VIDEO || aUpdate->data_type == SDEMP_DATA_TYPE_FOLDER) {
      m_mediaTree->DropQueued(aUpdate->path);
      if (aUpdate->data_type == SDEMP_DATA_TYPE_FOLDER) {
        std::string path = aUpdate->path;
        // A trailing slash is cut but the root is kept: "/docs/" becomes "/docs", while "/" stays
        // as it is.
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        RemoveDocShareRequestFromQueue(path);
      }
    }
  }

  const bool document = aUpdate->data_type == SDEMP_DATA_TYPE_DOC_SHARE && aUpdate->action == SDEMP_ACTION_DOC_SHARE_DATA;
  const bool videoFrame = aUpdate->data_type == SDEMP_DATA_TYPE_VIDEO && aUpdate->action == SDEMP_ACTION_MODIFY;
  if (document || videoFrame) {
    // The document channel counts as busy from here until trySendDoc has sent or dropped a
    // document batch.
    if (document) m_docChannelIdle = false;
    // The node found for the key frame check is used again, which saves the media tree a second
    // look-up by path. It is null for documents and for a path the tree doesn't know yet.
    if (media)
      media->Add(aUpdate);
    else
      m_mediaTree->Add(aUpdate);
    trySendDoc();
  } else if (aUpdate->data_type == SDEMP_DATA_TYPE_AUDIO && aUpdate->action == SDEMP_ACTION_MODIFY) {
    m_audioQueue.emplace_back(aUpdate);
    m_audioWait.Queued();
  } else {
    m_trees[aUpdate->priority]->Add(aUpdate);
    TrySendData();
  }
}

// Encodes the PDU into a local block, queues a duplicate and then tries to send.
// RT_ERROR_WOULD_BLOCK means the queue refused the PDU and it is gone; RT_ERROR_PARTIAL_DATA comes
// from TrySendData and means it may still be waiting in the queue, so sending it again could
// deliver it twice.
int CDempPeer::SendPdu(CSdempPdu& aPdu) {
  const uint8_t type = aPdu.GetType();
  if (type == SDEMP_PDU_TYPE_PEER_REQUEST || type == SDEMP_PDU_TYPE_MODIFY_REQUEST)
    RtLogAssertFailed(__FILE__, __LINE__,
                      "!(pPdu->GetType() == SDEMP_PDU_TYPE_PEER_REQUEST || pPdu->GetType() == SDEMP_PDU_TYPE_MODIFY_REQUEST)");
  const bool timeSync = type == SDEMP_PDU_TYPE_TIME_SYNC_REQUEST || type == SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE;
  bool allowed = false;
  if (m_state == SDEMP_PEER_STATE_OPEN) {
    if (timeSync) RtLogAssertFailed(__FILE__, __LINE__, "false");
    allowed = true;
  } else if (m_state == SDEMP_PEER_STATE_HAND_SHAKING) {
    // During the handshake only the time sync PDUs and the peer request may go. In a state that is
    // neither open nor handshaking nothing may.
    allowed = timeSync || type == SDEMP_PDU_TYPE_PEER_REQUEST;
  }
  if (!allowed) {
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::SendPdu,invalid stat=" << static_cast<int>(m_state) << ",confid=" << m_confId
                           << ", uid=" << m_uid << " this=" << static_cast<void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  CRtMessageBlock block(aPdu.GetLength());
  const int ret = aPdu.Encode(block);
  if (ret != RT_OK) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return ret;
  }
  // QueueCommand owns the duplicate from here on, also when it refuses it, so there is nothing to
  // free on failure. The duplicate has to be made before the linked payload is split off below, or
  // it would lack that payload.
  const bool queued = QueueCommand(block.DuplicateChained());
  // A PDU that links its payload behind the block leaves that link here; the queue holds its own duplicate.
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  if (!queued) return RT_ERROR_WOULD_BLOCK;
  return TrySendData();
}

// Takes over the chain on every path: it is destroyed here in a wrong state, by QueueCommand on a
// refusal, and otherwise by TrySendData once it has been sent. The caller must not use it after
// the call.
int CDempPeer::SendPdu(CRtMessageBlock* aChain) {
  if (m_state != SDEMP_PEER_STATE_HAND_SHAKING && m_state != SDEMP_PEER_STATE_OPEN) {
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::SendPdu,invalid stat=" << static_cast<int>(m_state) << ",confid=" << m_confId
                           << ", uid=" << m_uid << " this=" << static_cast<void*>(this));
    if (aChain) aChain->DestroyChained();
    return SDEMP_ERROR_INVALID_STATE;
  }
  if (!aChain) return RT_ERROR_INVALID_ARG;
  if (!QueueCommand(aChain)) return RT_ERROR_WOULD_BLOCK;
  return TrySendData();
}

bool CDempPeer::QueueCommand(CRtMessageBlock* aChain) {
  const uint32_t length = aChain->GetChainedLength();
  // A single PDU is never too much: a large join answer goes whole. Beyond it, what waits for a
  // relay's client that reads nothing is bounded.
  const bool pastBound =
      !m_bUplink && !m_commandQueue.empty() && m_queuedCommandBytes + length > kMaxQueuedCommandBytes;
  // Once the peer has fallen behind, every further chain is refused, but FallBehind runs only the
  // first time. The refused chain is not in the queue, so it has to be freed right here.
  if (m_fallenBehind || pastBound) {
    aChain->DestroyChained();
    if (!m_fallenBehind) FallBehind();
    return false;
  }
  m_commandQueue.push_back(aChain);
  // The byte count has to move with the queue: it grows here and shrinks in TrySendData when a
  // chain has gone out. The bound above is judged by it alone.
  m_queuedCommandBytes += length;
  return true;
}

void CDempPeer::FallBehind() {
  RT_LOG_WARN("[Sdemp]" << "CDempPeer::FallBehind, the peer reads too slowly, let go, queued=" << m_queuedCommandBytes
                        << ", pdus=" << m_commandQueue.size() << ", confid=" << m_confId << ", uid=" << m_uid
                        << " this=" << static_cast<void*>(this));
  // What waited for it goes now; the link itself goes at the next timer, outside the sends that
  // walk the conference's links.
  m_fallenBehind = true;
  ClearBuffers(false);
}

void CDempPeer::LetGo(int aReason) {
  // This extra reference keeps the object alive until both calls below are done, even if one of
  // them gives up the last other reference.
  CRtAutoPtr<CDempPeer> self(this);
  if (m_sessionPeer) m_sessionPeer->Disconnect(aReason);
  OnPeerDisconnect(aReason);
}

// The chain stays the caller's whatever the result, so each caller either destroys it or keeps it
// for another try.
int CDempPeer::SendOn(CRtMessageBlock* aChain, int aChannel) {
  if (!m_sessionPeer) return SDEMP_ERROR_INVALID_STATE;
  return m_sessionPeer->SendData(*aChain, aChannel);
}

// Turns a batch of records into one chain that the caller owns, or returns null when encoding
// fails. The head is a local block, so a duplicate has to carry the content out of the function;
// it is taken before the linked part is split off and freed.
CRtMessageBlock* CDempPeer::EncodeBatch(uint16_t aTimeStamp, const SdempDataList& aBatch) {
  CSdempPduModifyRequest request(aTimeStamp, aBatch, m_conf ? &m_conf->GetOutgoingChannels() : nullptr);
  CRtMessageBlock block(request.GetLength());
  if (request.Encode(block) != RT_OK) {
    // The chains already linked behind the head are duplicates: they go with the head's chain.
    if (CRtMessageBlock* linked = block.GetNext()) {
      block.Disjoint(block.GetTopLevelLength());
      linked->DestroyChained();
    }
    return nullptr;
  }
  CRtMessageBlock* chain = block.DuplicateChained();
  if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  return chain;
}

// Sends in a fixed order: first the queued PDUs, then the trees from priority 0 upwards, each with
// its kept batch before new ones. The first RT_ERROR_PARTIAL_DATA sets m_commandBlocked and stops
// the run, and OnPeerSend starts it again.
int CDempPeer::TrySendData() {
  if (m_commandBlocked) return RT_ERROR_PARTIAL_DATA;
  const uint32_t t0 = GetTickCountMs();
  while (!m_commandQueue.empty()) {
    CRtMessageBlock* chain = m_commandQueue.front();
    const int ret = SendOn(chain, kCommandChannel);
    // The chain stays at the front of the queue, so it is offered again whole and no later PDU can
    // overtake it.
    if (ret == RT_ERROR_PARTIAL_DATA) {
      m_commandBlocked = true;
      return ret;
    }
    if (ret != RT_OK) {
      RT_LOG_WARN("[Sdemp]" << "CDempPeer::TrySendData command failed unexpect, ret=" << ret
                            << ", maybe low level transport has been disconnected!" << ", confid=" << m_confId
                            << " this=" << static_cast<void*>(this));
      return ret;
    }
    m_sent += chain->GetChainedLength();
    // The subtraction is capped at what is counted, so the count ends at zero at the lowest: with
    // 50 bytes counted and a chain of 80 it becomes 0.
    m_queuedCommandBytes -= std::min<uint64_t>(m_queuedCommandBytes, chain->GetChainedLength());
    chain->DestroyChained();
    m_commandQueue.pop_front();
  }
  // Without a conference only the queued PDUs above can go; tree data waits.
  if (!m_conf) return RT_OK;
  for (size_t i = 0; i < SDEMP_PRIORITY_COUNT; ++i) {
    // This batch has already left its tree, so this buffer is the only place that still holds it.
    // It must go before the tree is asked for more, or newer updates would overtake it. Its type
    // is kept beside it so that the second try uses the same channel.
    if (CRtMessageBlock* pending = m_send_treedata_buf[i]) {
      const int channel = m_send_treedata_buf_type[i] == PEER_BUFFER_AUDIO_TYPE ? kDataChannel : kCommandChannel;
      const int ret = SendOn(pending, channel);
      if (ret == RT_ERROR_PARTIAL_DATA) {
        m_commandBlocked = true;
        return ret;
      }
      if (ret != RT_OK) {
        RT_LOG_WARN("[Sdemp]" << "CDempPeer::TrySendData send buf failed unexpect, ret=" << ret
                              << ", maybe low level transport has been disconnected!" << ", confid=" << m_confId
                              << " this=" << static_cast<void*>(this));
        RtLogAssertFailed(__FILE__, __LINE__, "false");
        return ret;
      }
      m_sent += pending->GetChainedLength();
      pending->DestroyChained();
      m_send_treedata_buf[i] = nullptr;
      m_send_treedata_buf_type[i] = 0;
    }
    // One tree is emptied completely before the next index gets its turn, so steady traffic at a
    // low index holds back the higher ones.
    for (;;) {
      SdempDataList batch;
      uint16_t timeStamp = 0;
      uint8_t type = 0;
      if (!m_trees[i]->GetSendData(batch, timeStamp, type)) break;
      m_send_treedata_buf_type[i] = type;
      CRtMessageBlock* chain = EncodeBatch(timeStamp, batch);
      // The records were taken out of the tree already, so a batch that can't be encoded is lost
      // and the loop goes on with the next one.
      if (!chain) {
        m_send_treedata_buf_type[i] = 0;
        RtLogAssertFailed(__FILE__, __LINE__, "false");
        continue;
      }
      const int ret = SendOn(chain, type == PEER_BUFFER_AUDIO_TYPE ? kDataChannel : kCommandChannel);
      if (ret == RT_OK) {
        m_sent += chain->GetChainedLength();
        chain->DestroyChained();
        m_send_treedata_buf_type[i] = 0;
        continue;
      }
      if (ret == RT_ERROR_PARTIAL_DATA) {
        m_send_treedata_buf[i] = chain;
        m_commandBlocked = true;
        return ret;
      }
      chain->DestroyChained();
      RT_LOG_ERROR("[Sdemp]" << "CDempPeer::TrySendData tree data failed unexpect, ret = " << ret
                             << ", maybe low level transport has been disconnected!" << ", confid=" << m_confId
                             << " this=" << static_cast<void*>(this));
      return ret;
    }
  }
  // Only a run that got through everything is timed, as a blocked or failed one has returned
  // above.
  const int32_t elapsed = TickDiff(t0, GetTickCountMs());
  if (elapsed >= static_cast<int32_t>(kElapseTooLongMs))
    RT_LOG_WARN("[Sdemp]" << "CDempPeer::TrySendData, elapse too long " << elapsed << ", confid=" << m_confId
                          << " this=" << static_cast<void*>(this));
  m_commandBlocked = false;
  return RT_OK;
}

// Does for video frames and documents on the data channel what TrySendData does for commands. It
// has its own flag and its own kept batch, so a data channel that is full doesn't stop the command
// channel.
int CDempPeer::trySendDoc() {
  if (m_dataBlocked) return RT_ERROR_PARTIAL_DATA;
  if (!m_conf) {
    RT_LOG_WARN("[Sdemp]" << "CDempPeer::trySendData, confid=" << m_confId << ", uid=" << m_uid
                          << " this=" << static_cast<void*>(this));
    return SDEMP_ERROR_INVALID_STATE;
  }
  const uint32_t t0 = GetTickCountMs();
  if (m_send_doc_buf) {
    const int ret = SendOn(m_send_doc_buf, kDataChannel);
    if (ret == RT_ERROR_PARTIAL_DATA) {
      m_dataBlocked = true;
      return ret;
    }
    if (ret != RT_OK) {
      RT_LOG_WARN("[Sdemp]" << "CDempPeer::trySendDoc send buf failed unexpect, ret=" << ret
                            << ", maybe low level transport has been disconnected!" << ", confid=" << m_confId
                            << " this=" << static_cast<void*>(this));
      RtLogAssertFailed(__FILE__, __LINE__, "false");
      return ret;
    }
    m_sent += m_send_doc_buf->GetChainedLength();
    m_send_doc_buf->DestroyChained();
    m_send_doc_buf = nullptr;
    // GetSendData isn't called again before the kept batch has gone, so data_type_ still describes
    // that batch and not a later one.
    if (data_type_ == PEER_BUFFER_DOC_TYPE) m_docChannelIdle = true;
  }
  for (;;) {
    SdempDataList batch;
    uint16_t timeStamp = 0;
    if (!m_mediaTree->GetSendData(batch, timeStamp, data_type_)) break;
    if (data_type_ != PEER_BUFFER_DOC_TYPE && data_type_ != PEER_BUFFER_VEDIO_TYPE)
      RtLogAssertFailed(__FILE__, __LINE__, "data_type_==PEER_BUFFER_DOC_TYPE || data_type_==PEER_BUFFER_VEDIO_TYPE");
    CRtMessageBlock* chain = EncodeBatch(timeStamp, batch);
    if (!chain) {
      // A document batch that is dropped frees the document channel just as a sent one does;
      // otherwise the channel would stay marked busy with nothing on its way.
      if (data_type_ == PEER_BUFFER_DOC_TYPE) m_docChannelIdle = true;
      RtLogAssertFailed(__FILE__, __LINE__, "false");
      continue;
    }
    const int ret = SendOn(chain, kDataChannel);
    if (ret == RT_OK) {
      if (data_type_ == PEER_BUFFER_DOC_TYPE) m_docChannelIdle = true;
      m_sent += chain->GetChainedLength();
      chain->DestroyChained();
      continue;
    }
    if (ret == RT_ERROR_PARTIAL_DATA) {
      m_send_doc_buf = chain;
      m_dataBlocked = true;
      return ret;
    }
    chain->DestroyChained();
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::trySendData tree data failed unexpect, ret = " << ret
                           << ", maybe low level transport has been disconnected!" << ", confid=" << m_confId
                           << " this=" << static_cast<void*>(this));
    return ret;
  }
  const int32_t elapsed = TickDiff(t0, GetTickCountMs());
  if (elapsed >= static_cast<int32_t>(kElapseTooLongMs))
    RT_LOG_WARN("[Sdemp]" << "CDempPeer::trySendDoc, elapse too long " << elapsed << ", confid=" << m_confId
                          << " this=" << static_cast<void*>(this));
  m_dataBlocked = false;
  return RT_OK;
}

// Sends the whole audio queue as one batch. Unlike the trees it keeps no encoded chain when the
// channel is full: the records stay queued, and a later timer encodes them again together with the
// newer ones. RT_OK is also returned when the queue is empty or the channel is blocked, so it
// doesn't prove that something was sent.
int CDempPeer::SendAudio() {
  if (m_audioQueue.empty() || m_commandBlocked) return RT_OK;
  if (!m_conf) return SDEMP_ERROR_INVALID_STATE;
  SdempDataList batch(m_audioQueue.begin(), m_audioQueue.end());
  // The batch is stamped with the low 16 bits of its oldest record: an in of 0x12345 gives 0x2345.
  CRtMessageBlock* chain = EncodeBatch(static_cast<uint16_t>(batch.front()->in & 0xFFFF), batch);
  if (!chain) {
    RT_LOG_WARN("[Sdemp]" << "CDempPeer::SendAudio drop count=" << batch.size() << ", confid=" << m_confId
                          << " this=" << static_cast<void*>(this));
    m_audioQueue.clear();
    m_audioWait.Dropped();
    return RT_OK;
  }
  const int ret = SendOn(chain, kCommandChannel);
  // The length is needed for m_sent below and has to be read before the chain is destroyed.
  const uint32_t length = chain->GetChainedLength();
  chain->DestroyChained();
  if (ret == RT_OK) {
    m_audioQueue.clear();
    m_audioWait.Taken();
    m_sent += length;
  } else if (ret == RT_ERROR_PARTIAL_DATA) {
    m_commandBlocked = true;
  } else {
    RT_LOG_WARN("[Sdemp]" << "CDempPeer::SendAudio audio failed unexpect, ret=" << ret
                          << ", maybe low level transport has been disconnected!" << ", confid=" << m_confId
                          << " this=" << static_cast<void*>(this));
  }
  return ret;
}

// Called when a channel can take data again. The flag must be cleared before the send function is
// called, since that returns at once while the flag is set. Blocked audio isn't sent from here; it
// goes with the next timer.
int CDempPeer::OnPeerSend(int aChannel) {
  if (aChannel != kCommandChannel) {
    m_dataBlocked = false;
    return trySendDoc();
  }
  m_commandBlocked = false;
  return TrySendData();
}

void CDempPeer::OnTimer() {
  if (m_fallenBehind) {
    // LetGo may give up the last reference to this object, so nothing may be touched after it but
    // the return.
    LetGo(kFellBehindReason);
    return;
  }
  const uint32_t now = GetTickCountMs();
  // Audio is sent before the rate check, so that the check sees only what the channel would not
  // take.
  SendAudio();
  ProcessDocShareRequestQueue();
  if (TickDiff(m_rateCheckTick, now) >= static_cast<int32_t>(kRateCheckMs)) {
    m_rateCheckTick = now;
    adjustDocSendRateDown();
  }
  if (TickDiff(m_statTick, now) >= static_cast<int32_t>(kStatisticsMs)) {
    // The rate may rise once per statistics period, and only if no audio was dropped in it, so
    // this must read m_audioDropped before it is zeroed below. A cut is possible every 300 ms,
    // which makes the rate fall faster than it recovers.
    if (m_audioDropped == 0) adjustDocSendRateUp();
    m_statTick = now;
    // The media tree's dropped bytes are added before m_dropped is copied, so they count in this
    // period.
    m_dropped += m_mediaTree->TakeDroppedBytes();
    m_audioDropped = 0;
    m_lastReceived = m_received;
    m_lastReduced = m_reduced;
    m_lastSent = m_sent;
    m_lastDropped = m_dropped;
    m_received = m_reduced = m_sent = 0;
    // The count is taken and zeroed before the PDU goes out, so bytes dropped during that send
    // belong to the next period.
    const uint32_t dropped = m_dropped;
    m_dropped = 0;
    if (m_state == SDEMP_PEER_STATE_OPEN && dropped != 0) {
      CSdempPduReduceBufferSize reduce(dropped, 0);
      SendPdu(reduce);
    }
  }
  if (TickDiff(m_delayTick, now) >= static_cast<int32_t>(kDelayResetMs)) {
    for (auto& tree : m_trees) tree->ResetDroppedPerMinute();
    // 0 and 0xFFFF are the starting values for a 16-bit maximum and minimum: no delay lies below
    // the one or above the other.
    for (uint16_t& delay : m_maxDelay) delay = 0;
    for (uint16_t& delay : m_minDelay) delay = 0xFFFF;
    m_delayTick = now;
  }
}

// Makes room for audio by slowing down the upload. Once a record has been dropped, each further
// check cuts again until OnTimer resets m_audioDropped, even if the queue has become short.
void CDempPeer::adjustDocSendRateDown() {
  if (!((m_audioQueue.size() > kAudioBackedUp || m_audioDropped > 0) && m_sessionPeer)) return;
  // Integer division with a floor of 1: 1000 goes to 200, 40, 8 and 1, then stays at 1. A rate of
  // 0 can't come out of it.
  m_uploadRate = m_uploadRate >= 5 ? m_uploadRate / 5 : 1;
  uint32_t rate = m_uploadRate;
  m_sessionPeer->SetOption(kOptionUploadRate, &rate);
  if (m_audioQueue.size() > kAudioKept) {
    while (m_audioQueue.size() > kAudioKept) {
      // This refers into the queue, so the bytes have to be counted before pop_front ends the
      // record's place there. With 40 waiting, the 7 oldest go and the newest 33 stay.
      const SdempDataPtr& oldest = m_audioQueue.front();
      m_dropped += oldest->GetLength() + oldest->GetBlockLength();
      m_audioQueue.pop_front();
      ++m_audioDropped;
    }
    RT_LOG_DEBUG("[Sdemp]" << "CDempPeer::adjustDocSendRateDown, audio_size=" << m_audioQueue.size()
                           << ", upload speed=" << m_uploadRate << "kb/s" << ", confid=" << m_confId
                           << " this=" << static_cast<void*>(this));
  }
}

// Raises the rate by one step when no audio waits, up to m_maxUploadRate. It takes the first step
// above the present rate: 40 goes to 64, 64 to 128 and 300 to 512. From 2048 on it adds 100 each
// time. With a maximum of 1000, 512 goes to 1000 and not to 1024.
void CDempPeer::adjustDocSendRateUp() {
  if (!(m_uploadRate < m_maxUploadRate && m_audioQueue.empty() && m_sessionPeer)) return;
  static constexpr uint32_t kSteps[] = {64, 128, 256, 512, 1024, 1536, 2048};
  uint32_t next = m_uploadRate + 100;
  for (uint32_t step : kSteps) {
    if (m_uploadRate < step) {
      next = step;
      break;
    }
  }
  m_uploadRate = std::min(next, m_maxUploadRate);
  uint32_t rate = m_uploadRate;
  m_sessionPeer->SetOption(kOptionUploadRate, &rate);
  RT_LOG_DEBUG("[Sdemp]" << "CDempPeer::adjustDocSendRateUp , audio_size=" << m_audioQueue.size()
                         << ", upload speed=" << m_uploadRate << "kb/s" << ", confid=" << m_confId
                         << " this=" << static_cast<void*>(this));
}

void CDempPeer::SetMaxBufferSize(CSdempPduSetBufferSize& aPdu) {
  RT_LOG_DEBUG("[Sdemp]" << "CDempPeer::SetMaxBufferSize, confid=" << m_confId << ", uid=" << m_uid
                         << ", path=" << aPdu.path << ", max=" << aPdu.max << " this=" << static_cast<void*>(this));
  // The buffer type names one of six trees; a peer's value beyond them is refused.
  if (aPdu.buffer_type >= SDEMP_PRIORITY_COUNT) {
    RT_LOG_ERROR("[Sdemp]" << "CDempPeer::SetMaxBufferSize, invalid buffer_type=" << static_cast<int>(aPdu.buffer_type)
                           << " this=" << static_cast<void*>(this));
    return;
  }
  // A path the tree doesn't hold is ignored: no node is made just to carry a limit.
  if (CDempResourceForPeer* node = m_trees[aPdu.buffer_type]->Find(aPdu.path)) node->SetBufferLimit(aPdu.max);
}
