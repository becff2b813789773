/*
 * Applies lists of updates to a tree of nodes and sorts the outcomes into lists to forward, to
 * notify of and to send back. HandleUpdateRequest first answers updates that need no change here,
 * then finds or makes the node, checks the sender's right to it, lets the node apply the update
 * and chooses the lists by the result code. Updates are rewritten in place and one object can
 * stand on several lists, so a late change shows in all of them. Nodes come from m_pool, are found
 * through m_index and go back through Drop. Init must run before updates are handled, since new
 * nodes are made from m_root.
 */
#include "platform/sdemp/CDempTreeForConf.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMonotonicClock.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

constexpr uint32_t kPoolNodes = 1000;

// Two missing blocks are equal, but a missing block differs from a present one, even an empty one.
// Chains are flattened first, so "ab" followed by "c" equals a single "abc".
bool SameContent(const CRtMessageBlock* aLeft, const CRtMessageBlock* aRight) {
  if (!aLeft || !aRight) return !aLeft && !aRight;
  return aLeft->FlattenChained() == aRight->FlattenChained();
}

// Rewrites the record itself; path, uid and attrib stay, so the receiver can still find the node.
// A caller that needs the original must pass a copy.
void MakeDestroy(SdempData& aUpdate, uint32_t aInStep) {
  aUpdate.action = SDEMP_ACTION_DESTROY;
  aUpdate.param_dw = aUpdate.param_dw2 = aUpdate.param_dw3 = 0;
  aUpdate.SetBlock(nullptr);
  aUpdate.in += aInStep;
}

// Whether a node below a folder a peer removes is the peer's to remove: another's own node, the
// server's, what the meeting took at another's word (a role), and what the conference keeps from
// the peer stay.
bool RemovableBy(const CDempResourceForConf& aNode, const std::string& aSender, CDempConf* aConf) {
  // Without a conference this check is skipped and the node's attributes alone decide.
  if (aConf && !aConf->PeerMayChange(DecodeUid(aSender.c_str()), aNode.GetFullPath())) return false;
  const uint8_t ownership = aNode.GetAttrib() & SDEMP_ATTRIB_OWNER_MASK;
  // The order matters: an owned node is settled by its owner's uid, any other owner kind is
  // refused, and only a node with no owner bits gets as far as the top-process test.
  if (ownership == SDEMP_ATTRIB_OWNED) return aNode.GetOwnerUid() == aSender;
  if (ownership != 0) return false;
  if (aNode.GetAttrib() & SDEMP_ATTRIB_TOP_PROCESS) return aNode.GetOwnerUid() == aSender;
  return true;
}

// The folder a path is in: "/" for a name under the root.
std::string ParentPathOf(const std::string& aPath) {
  const size_t slash = aPath.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : aPath.substr(0, slash);
}

// Whether the path names a node below the folder.
bool IsUnder(const std::string& aPath, const std::string& aFolder) {
  // The slash test keeps siblings apart: "/a/b/c" is under "/a/b", but "/a/bc" is not, as its
  // character at index 4 is 'c'. The folder itself does not count as under it.
  return aPath.size() > aFolder.size() && aPath.compare(0, aFolder.size(), aFolder) == 0 && aPath[aFolder.size()] == '/';
}

// Judges what lies below the folder, not the folder itself, and stops at the first node that has
// to stay. A folder without children gives true.
bool SubtreeRemovableBy(const CDempResourceForConf& aFolder, const std::string& aSender, CDempConf* aConf) {
  for (const CDempResourceForConf* child = aFolder.Child(); child; child = child->Next())
    if (!RemovableBy(*child, aSender, aConf) || !SubtreeRemovableBy(*child, aSender, aConf)) return false;
  return true;
}

}  // namespace

// The pool is filled up front, so the first thousand nodes, the root among them, need no
// allocation while updates are handled.
CDempTreeForConf::CDempTreeForConf() : m_pool("CDempTreeForConf") {
  m_pool.Reserve(kPoolNodes);
  for (uint32_t i = 0; i < kPoolNodes; ++i) m_pool.Put(new CDempResourceForConf);
}

CDempTreeForConf::~CDempTreeForConf() {
  if (!m_root) return;
  const CRtTimeValue start = CRtMonotonicClock::Now();
  // The nodes go back while m_pool and m_index still live, as members are destroyed after this
  // body. m_root stays set during Clear because AdjustNodeCount reaches the count through it.
  m_root->Clear();
  m_pool.Put(m_root);
  m_root = nullptr;
  const int64_t elapsed = (CRtMonotonicClock::Now() - start).GetTotalInMsec();
  if (elapsed >= 1000)
    RT_LOG_WARN("dempDataTree destruct too long" << elapsed << " this=" << static_cast<void*>(this));
}

void CDempTreeForConf::Init(IDempTreeSink* aSink) {
  // A second call changes nothing: the first root and its sink stay.
  if (m_root) return;
  m_root = m_pool.Get();
  m_root->Init(this, aSink, nullptr, "", SDEMP_DATA_TYPE_FOLDER);
  m_root->SetRequestorId(0);
  m_index.Reserve(kPoolNodes);
}

// The total is kept at the root, where GetNodeCount reads it; without a root the change is
// ignored.
void CDempTreeForConf::AdjustNodeCount(int aDelta) {
  if (m_root) m_root->AdjustOwnNodeCount(aDelta);
}

// The node is cleared before the pool gets it, since the pool may hand it out again. The caller
// must not use the pointer afterwards.
void CDempTreeForConf::Drop(CDempResourceForConf* aNode) {
  aNode->Clear();
  m_pool.Put(aNode);
}

// Handles an owned update that bears this side's own uid and comes from elsewhere. This tree is
// the authority: equal state needs no answer, a missing node is answered with a destroy, and a
// differing one with a destroy followed by a create of the local state.
bool CDempTreeForConf::IsOwnOwnedNodeReturned(CDempConf* aConf, SdempData* aUpdate, SdempDataList& aSendback) {
  if (aUpdate->action != SDEMP_ACTION_CREATE) {
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return true;
  }
  CDempResourceForConf* node = Find(aUpdate->path);
  if (node && node->GetParamDw() == aUpdate->param_dw && node->GetParamDw2() == aUpdate->param_dw2 &&
      node->GetParamDw3() == aUpdate->param_dw3 && SameContent(node->GetBinaryValue(), aUpdate->param_bs))
    return true;
  // The answers are copies, so the destroy does not spoil the fields the create is built from
  // below.
  SdempDataPtr destroy(new SdempData(*aUpdate, false));
  MakeDestroy(*destroy, 1);
  aSendback.push_back(destroy);
  if (node) {
    SdempDataPtr create(new SdempData(*aUpdate, false));
    if (node->GetParamDw() != aUpdate->param_dw || node->GetParamDw2() != aUpdate->param_dw2 ||
        node->GetParamDw3() != aUpdate->param_dw3)
      RtLogAssertFailed(__FILE__, __LINE__, "0");
    create->param_dw = node->GetParamDw();
    create->param_dw2 = node->GetParamDw2();
    create->param_dw3 = node->GetParamDw3();
    create->SetBlock(node->GetBinaryValue());
    // Both steps count from the incoming value: with in at 10, the destroy carries 11 and the
    // create 13, so the create ranks after the destroy it follows in the list.
    create->in += 3;
    aSendback.push_back(create);
  }
  return true;
}

std::optional<std::string> CDempTreeForConf::PeerUid(CDempConf* aConf, uint64_t aRequestorId) const {
  CDempPeer* peer = aConf ? aConf->GetPeer(aRequestorId) : nullptr;
  if (!peer) return std::nullopt;
  // Zero-filled with one byte more than the two-byte uid, so the string built from it ends
  // properly.
  char uid[3] = {};
  EncodeUid(static_cast<uint32_t>(peer->GetPeerUid()), uid, sizeof(uid));
  return std::string(uid);
}

bool CDempTreeForConf::SenderMayChange(CDempConf* aConf, uint64_t aRequestorId, bool bUplink,
                                       CDempResourceForConf* aNode, SdempData* aUpdate) {
  // The uplink relays everybody's updates and the local application speaks for itself; a
  // downlink peer speaks only for its own user.
  if (aRequestorId == 0 || bUplink || !aConf) return true;
  // A handle that no longer leads to a peer is refused, since there is no user to judge the update
  // by.
  const std::optional<std::string> peerUid = PeerUid(aConf, aRequestorId);
  if (!peerUid) return false;
  CDempPeer* peer = aConf->GetPeer(aRequestorId);
  const std::string& sender = *peerUid;
  const bool ownedUpdate = (aUpdate->attrib & SDEMP_ATTRIB_OWNER_MASK) == SDEMP_ATTRIB_OWNED;
  // A node the update has just made has no owner to compare with yet, so only a node that already
  // stood counts as owned.
  const bool ownedNode = !aNode->IsNew() && (aNode->GetAttrib() & SDEMP_ATTRIB_OWNER_MASK) == SDEMP_ATTRIB_OWNED;
  const bool report = aUpdate->data_type == SDEMP_DATA_TYPE_MINMAX && aUpdate->action == SDEMP_ACTION_REPORT;
  bool allowed = true;
  if (ownedUpdate && aUpdate->uid != sender) allowed = false;
  // Two kinds of update pass on another's owned node: a min-max report, which others send to the
  // owner's node, and a create, which the next two checks judge.
  if (ownedNode && !report && aUpdate->action != SDEMP_ACTION_CREATE && aNode->GetOwnerUid() != sender)
    allowed = false;
  if (aUpdate->action == SDEMP_ACTION_CREATE && !aConf->PeerMayCreate(peer->GetPeerUid(), *aUpdate)) allowed = false;
  if (!PeerMayChangeNode(aConf, peer->GetPeerUid(), aNode, aUpdate)) allowed = false;
  if (!allowed)
    RT_LOG_ERROR("CDempTreeForConf::HandleUpdateRequest, update for another user refused, path=" << aUpdate->path
                 << ", requestor_id=" << aRequestorId << " this=" << static_cast<void*>(this));
  return allowed;
}

// aConf must not be null here; SenderMayChange has already returned when there is none.
bool CDempTreeForConf::PeerMayChangeNode(CDempConf* aConf, uint64_t aPeerUid, const CDempResourceForConf* aNode,
                                         const SdempData* aUpdate) const {
  // A create of what stands changes nothing: the node stays as it is, and goes back to the peer.
  if (aUpdate->action == SDEMP_ACTION_CREATE && !aNode->IsNew()) return true;
  return aConf->PeerMayChange(aPeerUid, aUpdate->path);
}

// Besides answering, this records folder removals, so it must be called once for each change that
// was really applied. A call for a refused removal would make later creates go back needlessly.
bool CDempTreeForConf::MayHaveCrossedAnother(uint64_t aRequestorId, bool bUplink, bool aMadeFolders,
                                             const SdempData& aUpdate) {
  if (aRequestorId == 0 || bUplink) return false;
  // Owned nodes are their owners' alone, and what the server decides goes back to its writer anyway.
  if (aUpdate.attrib & (SDEMP_ATTRIB_OWNER_MASK | SDEMP_ATTRIB_TOP_PROCESS)) return false;
  if (aUpdate.action == SDEMP_ACTION_DESTROY && aUpdate.data_type == SDEMP_DATA_TYPE_FOLDER) {
    RememberRemovedFolder(aUpdate.path, aRequestorId);
    return true;
  }
  if (aUpdate.action != SDEMP_ACTION_CREATE && aUpdate.action != SDEMP_ACTION_DESTROY) return false;
  // The remover's tree lets the folder go again when its removal comes back, after what it made
  // there since: that comes back after the removal, and what it removed of that after it, or the
  // remover would hold it again.
  if (AtOrUnderFolderRemovedBy(aUpdate.path, aRequestorId)) return true;
  // Example: one peer removes "/a/b", then another's create of "/a/b/c" arrives. Its parent is
  // gone and had to be made anew, so the create goes back to its writer, whose tree may drop the
  // folder when the removal reaches it.
  return aUpdate.action == SDEMP_ACTION_CREATE && aMadeFolders && UnderRemovedFolder(aUpdate.path) &&
         (aUpdate.data_type == SDEMP_DATA_TYPE_BINARY || aUpdate.data_type == SDEMP_DATA_TYPE_FOLDER);
}

void CDempTreeForConf::RememberRemovedFolder(const std::string& aPath, uint64_t aRemover) {
  // The oldest entry goes before the new one is added, so the list never exceeds its bound. A path
  // may occur more than once, each time with its own remover.
  if (m_removedFolders.size() >= kRemovedFoldersKept) m_removedFolders.pop_front();
  m_removedFolders.push_back({aPath, aRemover});
}

bool CDempTreeForConf::UnderRemovedFolder(const std::string& aPath) const {
  for (const RemovedFolder& folder : m_removedFolders)
    if (IsUnder(aPath, folder.path)) return true;
  return false;
}

bool CDempTreeForConf::AtOrUnderFolderRemovedBy(const std::string& aPath, uint64_t aRemover) const {
  for (const RemovedFolder& folder : m_removedFolders)
    if (folder.remover == aRemover && (aPath == folder.path || IsUnder(aPath, folder.path))) return true;
  return false;
}

bool CDempTreeForConf::NarrowFolderRemoval(CDempConf* aConf, uint64_t aRequestorId, CDempResourceForConf* aFolder,
                                           SdempDataList& aForward, SdempDataList& aNotify, SdempDataList& aSendback) {
  const std::optional<std::string> sender = PeerUid(aConf, aRequestorId);
  // False also when the uid can't be told, as without a conference; the removal then goes on for
  // the whole folder.
  if (!sender || SubtreeRemovableBy(*aFolder, *sender, aConf)) return false;
  RT_LOG_ERROR("CDempTreeForConf::HandleUpdateRequest, removal of a folder holding another's resources narrowed, path="
               << aFolder->GetFullPath() << ", requestor_id=" << aRequestorId << " this=" << static_cast<void*>(this));
  SdempDataList removed;
  RemoveWhatIsTheSenders(aFolder, *sender, removed);
  // The destroys list children before their folders, and the same records go on all three lists.
  aForward.insert(aForward.end(), removed.begin(), removed.end());
  aNotify.insert(aNotify.end(), removed.begin(), removed.end());
  // The peer's own tree let the whole folder go, and may since have taken a node another made in
  // it: it gets back what went, then what stays, parents first.
  RememberRemovedFolder(aFolder->GetFullPath(), aRequestorId);
  aSendback.insert(aSendback.end(), removed.begin(), removed.end());
  // The folder's own create has to precede those of its contents, because the peer no longer holds
  // the folder.
  aSendback.push_back(aFolder->MakeCreateRecord());
  aFolder->AddToRequestPdu(aSendback, false, false);
  return true;
}

bool CDempTreeForConf::RemoveWhatIsTheSenders(CDempResourceForConf* aFolder, const std::string& aSender,
                                              SdempDataList& aRemoved) {
  bool emptied = true;
  for (CDempResourceForConf* child = aFolder->Child(); child;) {
    // Read before the child can be dropped, since a node back in the pool no longer leads to its
    // sibling.
    CDempResourceForConf* next = child->Next();
    // The recursion stands first so that it runs for each child, even one that stays: the sender's
    // nodes inside another's folder still go. A child of the sender's stays while anything is left
    // below it.
    if (RemoveWhatIsTheSenders(child, aSender, aRemoved) && RemovableBy(*child, aSender, m_conf)) {
      // The record is made while the node still has its path and values; after Drop it has
      // neither.
      aRemoved.push_back(child->MakeRecord(SDEMP_ACTION_DESTROY));
      Drop(child);
    } else {
      emptied = false;
    }
    child = next;
  }
  return emptied;
}

bool CDempTreeForConf::IsSuspiciousNode(uint64_t aRequestorId, SdempData* aUpdate, SdempDataList& aSendback) {
  CDempResourceForConf* presenter = Find("/MeetingMgr/Presenter");
  if (!presenter) {
    RT_LOG_WARN("downlink has a suspicious node, but presenter node not found, path=" << aUpdate->path);
    return false;
  }
  std::string name;
  if (const CRtMessageBlock* value = presenter->GetBinaryValue()) {
    // The name is at most 16 bytes and ends at the first zero byte: "abc" padded with zeros gives
    // "abc".
    name = value->FlattenChained().substr(0, 16);
    name = name.substr(0, name.find('\0'));
  }
  CDempResourceForConf* roster = Find("/roster/" + name);
  if (!roster) {
    RT_LOG_WARN("downlink has a suspicious node, but presenter res not found, path=" << aUpdate->path);
    return false;
  }
  // A peer that itself brought the presenter's roster entry may hold the node. From any other peer
  // the create becomes a destroy that goes back.
  if (roster->GetRequestorId() == aRequestorId) return false;
  RT_LOG_INFO("downlink has a node that doesn't exist in uplink, delete it, path=" << aUpdate->path
                                                                                   << " this=" << static_cast<void*>(this));
  MakeDestroy(*aUpdate, 1);
  aSendback.emplace_back(aUpdate);
  return true;
}

// Tells the peer how to come back in line. A refused create of a binary value becomes a modify
// with the value held here; anything else becomes a destroy. The log comes first, while the update
// still shows what was asked.
void CDempTreeForConf::SendBackConflict(CDempResourceForConf* aNode, SdempData* aUpdate, SdempDataList& aSendback) {
  RT_LOG_ERROR("CDempTreeForConf::HandleUpdateRequest," << "add_to_sendback_list(destroy && create), (path,type,action)="
               << "(" << aUpdate->path << "," << static_cast<int>(aUpdate->data_type) << ","
               << static_cast<int>(aUpdate->action) << ")" << " this=" << static_cast<void*>(this));
  if (aUpdate->data_type == SDEMP_DATA_TYPE_BINARY && aUpdate->action == SDEMP_ACTION_CREATE) {
    aUpdate->action = SDEMP_ACTION_MODIFY;
    aUpdate->param_dw = 0;
    aUpdate->param_dw2 = 0xFFFFFFFFu;
    aUpdate->SetBlock(aNode ? aNode->GetBinaryValue() : nullptr);
    // The value sent back is the node's: it names the node's writer, not the one who announced it.
    if (aNode) aUpdate->uid = aNode->GetOwnerUid();
  } else {
    MakeDestroy(*aUpdate, 1);
    if (aNode) {
      aNode->m_touched = false;
      aNode->m_announced = false;
    }
  }
  aSendback.emplace_back(aUpdate);
}

bool CDempTreeForConf::HandleUpdateRequest(CDempConf* aConf, uint64_t aRequestorId, bool bUplink, bool bPeerRequest,
                                           const SdempDataList& aList, SdempDataList& aForward, SdempDataList& aNotify,
                                           SdempDataList& aSendback, SdempDataList* aDocRequests) {
  // Set before the loop, because RemoveWhatIsTheSenders and the nodes, through GetConf, read it
  // while updates are applied.
  m_conf = aConf;
  int w = 0;
  for (const SdempDataPtr& item : aList) {
    SdempData* update = item.Get();
    const bool shared = (update->attrib & SDEMP_ATTRIB_OWNER_MASK) == 0;
    // A reannounced create of a shared node that is not here is answered with its destroy and
    // never makes the node, so something removed here does not return. The step is 0, so in stays
    // as it came.
    if (!bUplink && (update->in & SDEMP_IN_REANNOUNCED_BIT) && update->action == SDEMP_ACTION_CREATE && shared &&
        !Find(update->path)) {
      MakeDestroy(*update, 0);
      aSendback.push_back(item);
      continue;
    }
    if (update->path.empty()) RtLogAssertFailed(__FILE__, __LINE__, "path && *path");
    // Requestor 0 is the local application, whose own updates must go on and be applied; from
    // others, an owned update under this side's uid can only be an echo.
    if (aRequestorId != 0 && aConf && update->uid == aConf->GetMyUid() &&
        (update->attrib & SDEMP_ATTRIB_OWNER_MASK) == SDEMP_ATTRIB_OWNED) {
      IsOwnOwnedNodeReturned(aConf, update, aSendback);
      continue;
    }
    CDempResourceForConf* node = Find(update->path);
    bool madeNow = false;
    // Worked out before CreateResourse, which makes the missing folders; afterwards the parent
    // would be found and the answer lost.
    const bool makesFolders = !node && update->action == SDEMP_ACTION_CREATE && !Find(ParentPathOf(update->path));
    // The topmost folder the create made on the way: a refused create takes it with its node, or
    // an empty folder would stand where another's node of another type belongs.
    CDempResourceForConf* foldersMade = nullptr;
    // Only a create may make a node. A modify or destroy of an unknown path ends in the error
    // branch below.
    if (!node && update->action == SDEMP_ACTION_CREATE) {
      node = m_root->CreateResourse(update->path, this, update->data_type, &foldersMade);
      madeNow = node != nullptr;
    }
    // Example: if "/a" stands, a create of "/a/b/c" makes "/a/b" too, and dropping "/a/b" takes
    // "c" with it. Call this only for a node that is still new, or one that stood before would be
    // lost.
    const auto dropMade = [&] { Drop(foldersMade ? foldersMade : node); };
    if (!node || node->GetDataType() != update->data_type) {
      RT_LOG_ERROR("CDempTreeForConf::HandleUpdateRequest, path not found=" << update->path << ", data type="
                   << static_cast<int>(update->data_type) << ", action=" << static_cast<int>(update->action) << ", "
                   << (node ? static_cast<int>(node->GetDataType()) : -1) << " this=" << static_cast<void*>(this));
      w = CDempResourceForConf::RESULT_INVALID;
      continue;
    }
    if (node == m_root) {
      // The root is no resource of anybody's: nothing may change or release it.
      RT_LOG_ERROR("CDempTreeForConf::HandleUpdateRequest, root path can't be changed! requestor_id=" << aRequestorId);
      w = CDempResourceForConf::RESULT_INVALID;
      continue;
    }
    if (!SenderMayChange(aConf, aRequestorId, bUplink, node, update)) {
      // A node that stood before the refused update stays untouched.
      if (node->IsNew()) dropMade();
      w = CDempResourceForConf::RESULT_INVALID;
      continue;
    }
    if (node->IsNew() && !bUplink && bPeerRequest && shared && !update->uid.empty() &&
        IsSuspiciousNode(aRequestorId, update, aSendback)) {
      dropMade();
      continue;
    }
    // Taken before the node applies the update, since the choice between create and modify below
    // depends on how it stood.
    const bool wasNew = node->IsNew();
    const bool destroy = update->action == SDEMP_ACTION_DESTROY;
    if (destroy && !bUplink && aRequestorId != 0 && node->Child() &&
        NarrowFolderRemoval(aConf, aRequestorId, node, aForward, aNotify, aSendback)) {
      w = CDempResourceForConf::RESULT_CHANGED;
      continue;
    }
    w = node->HandleUpdateRequest(bPeerRequest, aConf, aRequestorId, bUplink, update);
    if (destroy && w == CDempResourceForConf::RESULT_CHANGED) node = nullptr;  // back in the pool
    if (w == CDempResourceForConf::RESULT_INVALID) {
      RT_LOG_ERROR("CDempTreeForConf::HandleUpdateRequest, local update failed, unknow error occurd!path="
                   << update->path << " this=" << static_cast<void*>(this));
      if (node && node->IsNew()) dropMade();
      continue;
    }
    // A document share made just now may be ahead of its content. If the cache holds 300 bytes and
    // param_dw announces 1000, a request goes out with param_dw3 at 300, so that the transfer
    // starts where the cache ends.
    if (aDocRequests && madeNow && update->data_type == SDEMP_DATA_TYPE_DOC_SHARE &&
        update->action == SDEMP_ACTION_CREATE) {
      RT_ASSERTE(bPeerRequest);
      IFMBlock* block = node ? node->GetCacheBlock() : nullptr;
      const uint32_t held = block ? block->GetBlockPos() : 0;
      if (w >= 0 && held < update->param_dw) {
        SdempDataPtr request(new SdempData);
        request->data_type = SDEMP_DATA_TYPE_DOC_SHARE;
        request->action = SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST;
        request->attrib = node->GetAttrib();
        request->priority = 4;
        request->path = update->path;
        request->uid = node->GetOwnerUid();
        request->param_dw3 = held;
        aDocRequests->push_back(request);
      }
    }
    if (w > 0) {
      // A create that changed a value already here goes on as a modify. This must precede
      // MayHaveCrossedAnother, which then sees a modify and does not send it back.
      if (!wasNew && update->data_type == SDEMP_DATA_TYPE_BINARY && update->action == SDEMP_ACTION_CREATE) {
        update->action = SDEMP_ACTION_MODIFY;
        update->param_dw = 0;
        update->param_dw2 = 0xFFFFFFFFu;
      }
      aForward.push_back(item);
      // The local application is not notified of its own changes.
      if (aRequestorId != 0) aNotify.push_back(item);
      if (MayHaveCrossedAnother(aRequestorId, bUplink, makesFolders, *update)) aSendback.push_back(item);
    } else if (w == CDempResourceForConf::RESULT_FOLDER_DIFFERS) {
      RT_ASSERTE(update->data_type == SDEMP_DATA_TYPE_FOLDER);
      RT_ASSERTE(!update->param_bs);
      // The peer's folder gives way: its update goes back as a modify with the three parameters
      // held here, and in raised by one.
      update->action = SDEMP_ACTION_MODIFY;
      update->param_dw = node->GetParamDw();
      update->param_dw2 = node->GetParamDw2();
      update->param_dw3 = node->GetParamDw3();
      update->in += 1;
      aSendback.push_back(item);
    } else if (w == CDempResourceForConf::RESULT_CONFLICT) {
      SendBackConflict(node, update, aSendback);
    }
  }
  // The result follows the last update that set w, not the whole list, and a conflict counts as
  // handled.
  return w != CDempResourceForConf::RESULT_INVALID && w != CDempResourceForConf::RESULT_FOLDER_DIFFERS;
}

// Before Init there is no root: nothing is added and the count is 0.
uint32_t CDempTreeForConf::AddToRequestPdu(SdempDataList& aList, bool aSkipTouched, uint64_t, bool aWithDocuments) {
  return m_root ? m_root->AddToRequestPdu(aList, aSkipTouched, aWithDocuments) : 0;
}

void CDempTreeForConf::OnPeerLeft(uint64_t aPeer, SdempDataList& aList) {
  if (m_root) m_root->OnPeerLeft(aPeer, aList);
}

void CDempTreeForConf::ClearTouched() {
  if (m_root) m_root->ClearTouched();
}

void CDempTreeForConf::SetLocalIn(uint16_t aIn) {
  if (m_root) m_root->SetLocalIn(aIn);
}

// Appends to the text instead of replacing it, with HTML line breaks, and starts the nodes at
// level 1.
void CDempTreeForConf::Dump(std::string& aText) {
  aText += "Total size of whole tree=" + std::to_string(GetNodeCount()) + "<br><br>";
  if (m_root) m_root->Dump(aText, 1);
}
