/*
 * Queues updates for one peer in a tree of pooled nodes and counts their bytes. Add finds or
 * creates the node for a path and hands it the update. The nodes' reports through OnQueued,
 * OnTaken and OnDropped keep the totals. A root exists from construction to destruction, so the
 * other methods use it unchecked.
 */
#include "platform/sdemp/CDempTreeForPeer.h"

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempPeer.h"

namespace {
constexpr uint32_t kTreeLogEveryBytes = 3000000;
}  // namespace

CDempTreeForPeer::CDempTreeForPeer(CDempPeerNodePool& aPool, CDempPeer* aPeer) : m_pool(aPool), m_peer(aPeer) {
  MakeRoot();
}

CDempTreeForPeer::~CDempTreeForPeer() {
  // The root is emptied before it returns to the pool, while the index and the counters are still
  // alive.
  m_root->Clear();
  m_pool.Put(m_root);
}

void CDempTreeForPeer::MakeRoot() {
  m_root = m_pool.Get();
  RT_ASSERTE(m_root);
  m_root->Init(this, nullptr, "");
}

void CDempTreeForPeer::Clear() {
  m_root->Clear();
  m_pool.Put(m_root);
  MakeRoot();
}

int CDempTreeForPeer::Add(SdempData* aUpdate) {
  CDempResourceForPeer* node = Find(aUpdate->path);
  if (!node) node = m_root->CreatePath(aUpdate->path);
  if (!node) return 0;
  const int queued = node->Add(aUpdate);
  // Only a warning: the update stays queued, and each further one warns again while the total is
  // above the limit.
  if (queued && m_buffered > kTreeLogEveryBytes)
    RT_LOG_WARN("[Sdemp]" << "CDempTreeForPeer::Add, tree buffer accumulate, confid="
                          << (m_peer ? m_peer->GetConfId() : std::string()) << ", peeruid="
                          << (m_peer ? m_peer->GetPeerUid() : 0) << ", priority=" << static_cast<int>(aUpdate->priority)
                          << ", total_size=" << m_buffered << ", path=" << aUpdate->path
                          << " this=" << static_cast<void*>(this));
  return queued;
}

void CDempTreeForPeer::RemoveResource(const std::string& aPath) {
  CDempResourceForPeer* node = Find(aPath);
  // The root stays, since m_root would otherwise point at a node already back in the pool.
  if (!node || node == m_root) return;
  node->DropUpdates(2);
  node->Clear();
  m_pool.Put(node);
}

void CDempTreeForPeer::DropQueued(const std::string& aPath) {
  if (CDempResourceForPeer* node = Find(aPath)) node->DropUpdates(2);
}

void CDempTreeForPeer::OnQueued(uint32_t aBytes) { m_buffered += aBytes; }
void CDempTreeForPeer::OnTaken(uint32_t aBytes) { m_buffered -= aBytes; }

void CDempTreeForPeer::OnDropped(uint32_t aBytes) {
  // Unsigned: a node may report only bytes it queued before, as 100 minus 101 would wrap to
  // 4294967295.
  m_buffered -= aBytes;
  m_dropped += aBytes;
  m_droppedPerMinute += aBytes;
}

uint32_t CDempTreeForPeer::TakeDroppedBytes() {
  const uint32_t dropped = m_dropped;
  m_dropped = 0;
  return dropped;
}
