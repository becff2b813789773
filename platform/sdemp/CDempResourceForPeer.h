#pragma once
// One path of a peer's send queue: the updates waiting for it, bounded for video by a byte
// limit, for audio by a count, and for a binary value by the whole values that replace it.

#include <cstdint>
#include <list>
#include <string>

#include "platform/sdemp/CDempResource.h"
#include "platform/sdemp/SdempData.h"

class CDempTreeForPeer;

class CDempResourceForPeer : public CDempResource {
 public:
  static constexpr uint32_t kDefaultBufferLimit = 2097152;

  CDempResourceForPeer() = default;
  ~CDempResourceForPeer() override { m_updates.clear(); }

  void Init(CDempTreeForPeer* aTree, CDempResourceForPeer* aParent, const std::string& aName);
  void Reset() {}
  // Called on the root: the node of the path, made with its missing parents.
  CDempResourceForPeer* CreatePath(const std::string& aPath);
  // 1 when queued, 0 when dropped.
  int Add(SdempData* aUpdate);
  // 2 removes everything, 1 every update but creates and destroys, 0 the frames a key frame made stale.
  void DropUpdates(int aMode);
  // Removes the modifies of the update's writer waiting since the last create or destroy, which the
  // whole value the update brings replaces: a peer that falls behind a writer gets the value as it
  // is, not every value on the way. One that tells of a kind of change (param_dw3) stays, since
  // readers act on it, and so does another writer's, which readers judge by its writer.
  void DropReplacedValues(const SdempData* aUpdate);
  bool GetSendData(SdempDataList& aList, uint16_t& aTimeStamp, uint8_t& aBufferType);
  static uint32_t IsKeyFrame(const SdempData* aUpdate);

  void Clear() override;
  void ClearChildren() override;

  uint32_t GetBufferedBytes() const { return m_buffered; }
  uint32_t GetBufferLimit() const { return m_limit; }
  void SetBufferLimit(uint32_t aLimit) { m_limit = aLimit; }
  bool IsWaitingForKeyFrame() const { return m_waitKeyFrame; }
  void SetWaitingForKeyFrame(bool aWait) { m_waitKeyFrame = aWait; }
  size_t GetQueuedCount() const { return m_updates.size(); }

 private:
  void DropOne(std::list<SdempDataPtr>::iterator& aAt);

  CDempTreeForPeer* m_tree = nullptr;
  std::list<SdempDataPtr> m_updates;
  uint32_t m_buffered = 0;
  uint32_t m_limit = kDefaultBufferLimit;
  bool m_waitKeyFrame = false;
  uint32_t m_bufferFullTick = 0;
};
