#pragma once
// A send queue of a peer link, one node per path: updates for one path leave together, paths
// leave depth first in creation order, and a destroy drops what is still queued below it.

#include <cstdint>
#include <string>

#include "platform/network/RtMemoryPool.h"
#include "platform/sdemp/CDempPathIndex.h"
#include "platform/sdemp/CDempResourceForPeer.h"

class CDempPeer;

using CDempPeerNodePool = CRtMemoryPoolT<CDempResourceForPeer>;

class CDempTreeForPeer {
 public:
  CDempTreeForPeer(CDempPeerNodePool& aPool, CDempPeer* aPeer);
  virtual ~CDempTreeForPeer();
  CDempTreeForPeer(const CDempTreeForPeer&) = delete;
  CDempTreeForPeer& operator=(const CDempTreeForPeer&) = delete;

  int Add(SdempData* aUpdate);
  void Clear();
  void RemoveResource(const std::string& aPath);
  void DropQueued(const std::string& aPath);
  CDempResourceForPeer* Find(const std::string& aPath) const { return m_index.Find(aPath); }
  bool GetSendData(SdempDataList& aList, uint16_t& aTimeStamp, uint8_t& aBufferType) {
    return m_root->GetSendData(aList, aTimeStamp, aBufferType);
  }

  // For the nodes.
  CDempPathIndex<CDempResourceForPeer>& Index() { return m_index; }
  CDempPeerNodePool& Pool() { return m_pool; }
  CDempPeer* GetPeer() const { return m_peer; }
  void OnQueued(uint32_t aBytes);
  void OnTaken(uint32_t aBytes);
  void OnDropped(uint32_t aBytes);

  uint32_t GetBufferedBytes() const { return m_buffered; }
  uint32_t TakeDroppedBytes();
  uint32_t GetDroppedBytes() const { return m_dropped; }
  uint32_t GetDroppedPerMinute() const { return m_droppedPerMinute; }
  void ResetDroppedPerMinute() { m_droppedPerMinute = 0; }

 private:
  void MakeRoot();

  CDempPeerNodePool& m_pool;
  CDempPeer* m_peer;
  CDempResourceForPeer* m_root = nullptr;
  uint32_t m_buffered = 0;
  uint32_t m_dropped = 0;
  uint32_t m_droppedPerMinute = 0;
  CDempPathIndex<CDempResourceForPeer> m_index;
};
