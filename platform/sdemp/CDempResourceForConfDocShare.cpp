// Document rules of a conference tree node: the content lives in a block of the block cache and
// is handed out to the peers and the application that ask for it.

#include "platform/filecache/IMemFileCache.h"
#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CDempResourceForConf.h"
#include "platform/sdemp/SdempDefines.h"

// Keeps the content of a document node in one cache block, whose size is fixed when the node is
// created, and hands it to those who ask. A request that finds the block fully written is answered
// at once from the cache. An earlier one leaves its requester id in m_docRequesters until the data
// action fills the block and serves the whole list. A create must therefore have made the block
// before data can be stored. Cancel and raise act on that list and on the queues of the peers.
bool CDempResourceForConf::IsDocShareComplete() {
  RT_ASSERTE_RETURN(m_data_type==SDEMP_DATA_TYPE_DOC_SHARE, false);
  return pCacheBlock_ && pCacheBlock_->IsWriteOK();
}

// Takes out each entry of the id, because a requester is entered once per request; an id that is
// not listed changes nothing.
void CDempResourceForConf::RemoveDocShareRequester(uint64_t aHandle) {
  std::erase(m_docRequesters, aHandle);
}

// Gives null when the node has no block yet. A chain whose two lengths differ is only logged and
// still returned.
CRtMessageBlock* CDempResourceForConf::ReadCacheBlock() const {
  if (!pCacheBlock_) return nullptr;
  CRtMessageBlock* content = nullptr;
  pCacheBlock_->ReadData(0, pCacheBlock_->GetTotalLen(), content);
  if (content && content->GetChainedLength() != content->GetTopLevelLength())
    RtLogAssertFailed(__FILE__, __LINE__, "update->param_bs->GetChainedLength() ==update->param_bs->GetTopLevelLength()");
  return content;
}

// Applies one document action to the node. Requestor id 0 stands for the local application, which
// is answered through the notify list; other ids are looked up as peers of the conference. bSet
// and bNeedUpdate affect only a create.
int CDempResourceForConf::HandleUpdateDocShareRequest(bool bPeerRequest, uint64_t aRequestorId, bool bSet,
                                                      bool bNeedUpdate, SdempData* aUpdate, CDempConf* aConf) {
  RT_LOG_DEBUG("CDempResourceForConf::HandleUpdateDocShareRequest, " << (bPeerRequest ? "peer request" : "")
               << ", requestor_id=" << aRequestorId << ", bSet=" << bSet << ", bNeedUpdate=" << bNeedUpdate
               << ", path=" << aUpdate->path << ", type=" << static_cast<int>(aUpdate->data_type)
               << ", action=" << static_cast<int>(aUpdate->action) << ", param_dw=" << aUpdate->param_dw
               << ", param_bs len=" << aUpdate->GetBlockLength() << " this=" << static_cast<void*>(this));
  // The node's own conference may be null as well, so each use below checks the pointer.
  if (!aConf) aConf = m_conf;
  switch (aUpdate->action) {
    case SDEMP_ACTION_CREATE: {
      if (!bSet) {
        // param_dw of a create is the document size in bytes. When the node was not set by this
        // update, the same size is a harmless repeat and another size is a conflict: for a node of
        // 5000, a create with 5000 gives RESULT_NOTHING and one with 6000 gives RESULT_CONFLICT.
        if (aUpdate->param_dw == m_param_dw) {
          RT_LOG_WARN("CDempResourceForConf::HandleUpdateDocShareRequest, receive duplicate create msg, path="
                      << GetFullPath() << ", confid=" << (aConf ? aConf->GetConfId() : std::string())
                      << " this=" << static_cast<void*>(this));
          return RESULT_NOTHING;
        }
        RtLogAssertFailed(__FILE__, __LINE__, "false");
        return RESULT_CONFLICT;
      }
      if (!bNeedUpdate && aUpdate->param_dw == m_param_dw) {
        RT_LOG_DEBUG("CDempResourceForConf::HandleUpdateDocShareRequest,bJustCreated=" << 0
                     << ", m_param_dw == pUpdate->param_dw=" << m_param_dw);
        return RESULT_NOTHING;
      }
      if (aUpdate->param_dw == 0)
        RT_LOG_ERROR("doc share create dw=0, path=" << GetFullPath() << " this=" << static_cast<void*>(this));
      // The size can go from 0 to a value once and must stay the same afterwards, since the block
      // is allocated to exactly that length.
      RT_ASSERTE_RETURN(m_param_dw == 0 || m_param_dw == aUpdate->param_dw, RESULT_CONFLICT);
      m_param_dw = aUpdate->param_dw;
      RT_ASSERTE_RETURN(pCacheBlock_== NULL, RESULT_CONFLICT);
      RT_ASSERTE_RETURN(m_param_dw != 0, RESULT_CONFLICT);
      IMemFileCache* cache = aConf ? aConf->GetBlockCache() : nullptr;
      if (cache) pCacheBlock_ = cache->CreateBlock(m_param_dw);
      RT_ASSERTE_RETURN(pCacheBlock_, RESULT_CONFLICT);
      // A create from a peer stops here with an empty block, which a later data action fills. The
      // local application brings the content with the create, so that is written right away.
      if (aRequestorId != 0) return RESULT_CHANGED;
      RT_ASSERTE(pCacheBlock_->GetBlockPos() == 0);
      if (!aUpdate->param_bs) {
        RtLogAssertFailed(__FILE__, __LINE__, "pUpdate->param_bs");
        return RESULT_NOTHING;
      }
      const uint32_t chainLen = aUpdate->GetBlockLength();
      RT_ASSERTE(chainLen == m_param_dw);
      const int ret = pCacheBlock_->WriteData(chainLen, aUpdate->param_bs);
      RT_ASSERTE(!ret);
      // With the content in the cache, the update is left carrying only the size in param_dw.
      aUpdate->SetBlock(nullptr);
      return RESULT_CHANGED;
    }
    case SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST:
    case SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST: {
      if (IsDocShareComplete()) {
        // Built as a completion for the local application; for a peer the same record is turned
        // into data with the priority of its request.
        SdempDataPtr record = MakeRecord(SDEMP_ACTION_DOC_SHARE_COMPLETE);
        record->param_bs = ReadCacheBlock();
        if (aRequestorId != 0) {
          record->action = SDEMP_ACTION_DOC_SHARE_DATA;
          record->priority = aUpdate->priority;
          CDempPeer* peer = aConf ? aConf->GetPeer(aRequestorId) : nullptr;
          if (peer) {
            if (m_raised) peer->MoveDocShareRequest2Front(GetFullPath());
            peer->UpdateDocShareRequest(record);
          }
          return RESULT_CHANGED;
        }
        if (aConf) aConf->AddToNotifyList(3, 0, SdempDataList{record});
        return RESULT_ANSWERED_LOCALLY;
      }
      // The content is not here yet, so the id waits in the list, 0 included, until the data
      // action serves it.
      m_docRequesters.push_back(aRequestorId);
      if (m_raised && aConf)
        if (CDempPeer* peer = aConf->GetPeer(aRequestorId)) peer->MoveDocShareRequest2Front(GetFullPath());
      return RESULT_CHANGED;
    }
    case SDEMP_ACTION_DOC_SHARE_CANCEL_REQUEST:
      // The request may still be waiting in the list or already be in the peer's queue, so it is
      // removed from both.
      RemoveDocShareRequester(aRequestorId);
      if (aConf)
        if (CDempPeer* peer = aConf->GetPeer(aRequestorId)) peer->RemoveDocShareRequestFromQueue(GetFullPath());
      return RESULT_CHANGED;
    case SDEMP_ACTION_DOC_SHARE_RAISE_PRIORITY:
      // The flag stays set after the loop, so that peers asking later are also moved to the front.
      m_raised = true;
      if (aConf)
        for (uint64_t requester : m_docRequesters)
          if (CDempPeer* peer = aConf->GetPeer(requester)) peer->MoveDocShareRequest2Front(GetFullPath());
      return RESULT_CHANGED;
    case SDEMP_ACTION_DOC_SHARE_DATA: {
      RT_ASSERTE_RETURN(pCacheBlock_, RESULT_CHANGED);
      if (IsDocShareComplete()) {
        RT_LOG_ERROR("CDempResourceForConf::HandleUpdateDocShareRequest, why received duplicate! confid="
                     << (aConf ? aConf->GetConfId() : std::string()) << " this=" << static_cast<void*>(this));
        RtLogAssertFailed(__FILE__, __LINE__, "false");
        return RESULT_CHANGED;
      }
      RT_ASSERTE(pCacheBlock_->GetBlockPos() == 0);
      // Content that does not match the announced size would leave the document half written.
      if (!aUpdate->param_bs || aUpdate->GetBlockLength() != pCacheBlock_->GetTotalLen()) {
        // The requesters stay listed on this return, so content of the right size can still serve
        // them later.
        RT_LOG_WARN("CDempResourceForConf::HandleUpdateDocShareRequest, content size differs, path=" << GetFullPath());
        return RESULT_CHANGED;
      }
      pCacheBlock_->WriteData(aUpdate->GetBlockLength(), aUpdate->param_bs);
      RT_ASSERTE_RETURN(pCacheBlock_->IsWriteOK(), RESULT_CHANGED);
      // Peers get the content as data and the local application gets it as a completion, so two
      // records are made around the same block.
      SdempDataPtr data = MakeRecord(SDEMP_ACTION_DOC_SHARE_DATA);
      data->SetBlock(aUpdate->param_bs);
      SdempDataPtr complete = MakeRecord(SDEMP_ACTION_DOC_SHARE_COMPLETE);
      complete->SetBlock(aUpdate->param_bs);
      // The list is emptied before anyone is served, so a request entered during the loop cannot
      // disturb the walk and is not lost with the old entries.
      const std::vector<uint64_t> requesters = std::move(m_docRequesters);
      m_docRequesters.clear();
      for (uint64_t requester : requesters) {
        CDempPeer* peer = (requester != 0 && aConf) ? aConf->GetPeer(requester) : nullptr;
        if (peer) {
          peer->UpdateDocShareRequest(data);
        } else {
          RT_ASSERTE(requester == 0);
          if (aConf) aConf->AddToNotifyList(3, 0, SdempDataList{complete});
        }
      }
      return RESULT_CHANGED;
    }
    default: RtLogAssertFailed(__FILE__, __LINE__, "FALSE"); return RESULT_INVALID;
  }
}
