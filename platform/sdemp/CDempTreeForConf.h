#pragma once
// One replica of a conference's data tree: applies lists of updates, decides what to forward,
// report and send back, announces itself and removes what a departed peer owned.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/network/RtMemoryPool.h"
#include "platform/sdemp/CDempPathIndex.h"
#include "platform/sdemp/CDempResourceForConf.h"
#include "platform/sdemp/SdempData.h"

class CDempConf;
class IDempTreeSink;

class CDempTreeForConf {
 public:
  CDempTreeForConf();
  ~CDempTreeForConf();
  CDempTreeForConf(const CDempTreeForConf&) = delete;
  CDempTreeForConf& operator=(const CDempTreeForConf&) = delete;

  // Creates the root folder "/".
  void Init(IDempTreeSink* aSink);

  bool HandleUpdateRequest(CDempConf* aConf, uint64_t aRequestorId, bool bUplink, bool bPeerRequest,
                           const SdempDataList& aList, SdempDataList& aForward, SdempDataList& aNotify,
                           SdempDataList& aSendback, SdempDataList* aDocRequests);
  uint32_t AddToRequestPdu(SdempDataList& aList, bool aSkipTouched, uint64_t aRequestorId, bool aWithDocuments);
  void OnPeerLeft(uint64_t aPeer, SdempDataList& aList);
  void ClearTouched();
  void SetLocalIn(uint16_t aIn);
  void Dump(std::string& aText);

  CDempResourceForConf* Find(const std::string& aPath) const { return m_index.Find(aPath); }
  CDempResourceForConf* GetRoot() const { return m_root; }
  uint32_t GetNodeCount() const { return m_root ? m_root->GetNodeCount() : 0; }

  // For the nodes.
  CDempPathIndex<CDempResourceForConf>& Index() { return m_index; }
  CDempResourceForConf* TakeNode() { return m_pool.Get(); }
  void GiveBack(CDempResourceForConf* aNode) { m_pool.Put(aNode); }
  // Removes a node that an update made and that did not become real.
  void Drop(CDempResourceForConf* aNode);
  void AdjustNodeCount(int aDelta);
  CDempConf* GetConf() const { return m_conf; }

 private:
  bool IsOwnOwnedNodeReturned(CDempConf* aConf, SdempData* aUpdate, SdempDataList& aSendback);
  bool SenderMayChange(CDempConf* aConf, uint64_t aRequestorId, bool bUplink, CDempResourceForConf* aNode,
                       SdempData* aUpdate);
  // A downlink peer's removal of a folder, and its create that had to make anew folders another
  // removed, may have crossed another peer's create in that folder, or its removal, on the way: the
  // peer took its own change before it heard of the other's, which this side took first. Such a
  // change goes back to the peer too, so that its tree ends as this side's. The removal that comes
  // back takes with it what the remover made there since, so each create of the remover's at or
  // under a folder it removed, of any type, goes back after it too, and so does each removal of its
  // there. Owned and server-decided changes never cross so; of another's creates, documents and
  // streams are left out.
  bool MayHaveCrossedAnother(uint64_t aRequestorId, bool bUplink, bool aMadeFolders, const SdempData& aUpdate);
  void RememberRemovedFolder(const std::string& aPath, uint64_t aRemover);
  // Whether the path lies under a folder a peer removed of late.
  bool UnderRemovedFolder(const std::string& aPath) const;
  // Whether the path is at or under a folder the peer removed of late.
  bool AtOrUnderFolderRemovedBy(const std::string& aPath, uint64_t aRemover) const;
  // Whether the peer's user may change the node as the update would, as the conference judges it.
  bool PeerMayChangeNode(CDempConf* aConf, uint64_t aPeerUid, const CDempResourceForConf* aNode,
                         const SdempData* aUpdate) const;
  // Whether a node a downlink peer announces is one it should not hold: the peer is sent back its
  // removal, and the caller drops what the update made.
  bool IsSuspiciousNode(uint64_t aRequestorId, SdempData* aUpdate, SdempDataList& aSendback);
  void SendBackConflict(CDempResourceForConf* aNode, SdempData* aUpdate, SdempDataList& aSendback);
  // The two-byte uid of the downlink peer behind the handle; none when the peer is unknown.
  std::optional<std::string> PeerUid(CDempConf* aConf, uint64_t aRequestorId) const;
  // A downlink peer's removal of a folder that holds what is not the peer's to remove takes only
  // what is, each node with a destroy of its own on the forward and notify lists, and sends the
  // peer back what stays. False when all of it is the peer's: the folder then goes as a whole.
  bool NarrowFolderRemoval(CDempConf* aConf, uint64_t aRequestorId, CDempResourceForConf* aFolder,
                           SdempDataList& aForward, SdempDataList& aNotify, SdempDataList& aSendback);
  // Removes below the folder, children before their folder, what the sender may remove; true when
  // nothing is left below it.
  bool RemoveWhatIsTheSenders(CDempResourceForConf* aFolder, const std::string& aSender, SdempDataList& aRemoved);

  CRtMemoryPoolT<CDempResourceForConf> m_pool;
  CDempPathIndex<CDempResourceForConf> m_index;
  CDempResourceForConf* m_root = nullptr;
  CDempConf* m_conf = nullptr;
  // The folders peers removed last, oldest first, with the handle of each remover: a create that
  // makes one anew may have crossed the removal. "Of late" means among the last 64 folder removals
  // this tree took, however long ago they were: the bound keeps the search and the memory small,
  // and a create that goes back after its writer has had the removal back costs only its bytes, as
  // the writer takes a create of what it holds for nothing new.
  struct RemovedFolder {
    std::string path;
    uint64_t remover = 0;
  };
  static constexpr size_t kRemovedFoldersKept = 64;
  std::deque<RemovedFolder> m_removedFolders;
};
