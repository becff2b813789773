#pragma once
// One node of a conference's data tree: what the creating update set, who owns it, and the
// value its data type keeps.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/filecache/IFMBlock.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/sdemp/CDempResource.h"
#include "platform/sdemp/SdempData.h"

class CDempConf;
class CDempTreeForConf;
class IDempTreeSink;

class CDempResourceForConf : public CDempResource {
 public:
  // Results of applying one update.
  enum : int {
    RESULT_CHANGED = 2,
    RESULT_NOTHING = 0,
    RESULT_INVALID = -1,
    RESULT_CONFLICT = -2,
    RESULT_FOLDER_DIFFERS = -4,
    RESULT_ANSWERED_LOCALLY = 6,
  };

  CDempResourceForConf() = default;
  ~CDempResourceForConf() override;

  // Makes the node a child of the parent (none for the root) and enters it in the index.
  void Init(CDempTreeForConf* aTree, IDempTreeSink* aSink, CDempResourceForConf* aParent, const std::string& aName,
            uint8_t aDataType);
  // For the pool: a node that is handed out starts empty.
  void Reset() {}

  // Called on the root: the node of the path, made with missing parent folders; null when a
  // component is too long or a parent is not a folder, and then nothing is left made. aTopMade
  // gets the topmost folder it had to make (null for none): the node goes with it when the update
  // that made it is refused.
  CDempResourceForConf* CreateResourse(const std::string& aPath, CDempTreeForConf* aTree, uint8_t aDataType,
                                       CDempResourceForConf** aTopMade = nullptr);
  int HandleUpdateRequest(bool bPeerRequest, CDempConf* aConf, uint64_t aRequestorId, bool bUplink, SdempData* aUpdate);
  int HandleUpdateDocShareRequest(bool bPeerRequest, uint64_t aRequestorId, bool bSet, bool bNeedUpdate,
                                  SdempData* aUpdate, CDempConf* aConf);
  bool IsDocShareComplete();
  void RemoveDocShareRequester(uint64_t aHandle);

  void Clear() override;
  void ClearChildren() override;

  uint8_t GetDataType() const { return m_data_type; }
  uint8_t GetAttrib() const { return m_attrib; }
  uint8_t GetPriority() const { return m_priority; }
  const std::string& GetOwnerUid() const { return m_ownerUid; }
  uint64_t GetRequestorId() const { return m_requestorId; }
  void SetRequestorId(uint64_t aId) { m_requestorId = aId; }
  bool IsNew() const { return m_new; }
  uint16_t GetIn() const { return m_in; }
  void SetIn(uint16_t aIn) { m_in = aIn; }
  uint32_t GetParamDw() const { return m_param_dw; }
  uint32_t GetParamDw2() const { return m_param_dw2; }
  uint32_t GetParamDw3() const { return m_param_dw3; }
  uint32_t GetOwnValue() const { return m_ownValue; }
  const CRtMessageBlock* GetBinaryValue() const { return m_binary_value; }
  uint32_t GetNodeCount() const { return m_nodeCount; }
  void AdjustOwnNodeCount(int aDelta) { m_nodeCount += aDelta; }
  const SdempDataList& GetUpdateList() const { return m_updateList; }
  IFMBlock* GetCacheBlock() const { return pCacheBlock_.Get(); }
  CDempResourceForConf* Child() const { return static_cast<CDempResourceForConf*>(GetFirstChild()); }
  CDempResourceForConf* Next() const { return static_cast<CDempResourceForConf*>(GetNextSibling()); }

  // Tree walks, parents before children.
  uint32_t AddToRequestPdu(SdempDataList& aList, bool aSkipTouched, bool aWithDocuments);
  void OnPeerLeft(uint64_t aPeer, SdempDataList& aList);
  void ClearTouched();
  void SetLocalIn(uint16_t aIn);
  void Dump(std::string& aText, int aDepth);
  // Owned leaves of the subtree (a leaf is a node without children).
  uint32_t CountOwnedLeaves() const;
  // A record of the node in the action, naming its owner and instance; a create carries its values.
  SdempDataPtr MakeRecord(uint8_t aAction) const;
  SdempDataPtr MakeCreateRecord() const;

  // Conflicts clear these so that the next announcement starts with a destroy.
  bool m_touched = false;
  bool m_announced = true;

 private:
  int HandleFolder(SdempData* aUpdate, bool aCreated, bool aWasNew);
  int HandleMinMax(SdempData* aUpdate, bool aCreated, bool aWasNew, CDempConf* aConf, uint64_t aRequestorId);
  int HandleBinary(SdempData* aUpdate, bool aCreated, bool aWasNew);
  int HandleList(SdempData* aUpdate, bool aCreated, bool aWasNew);
  int HandleStream(SdempData* aUpdate, bool aCreated, bool aWasNew, bool aCompareParam);
  int TakeOver(SdempData* aUpdate, CDempConf* aConf, uint64_t aRequestorId, bool aWasNew);
  void SetBinaryValue(const CRtMessageBlock* aBlock);
  CRtMessageBlock* ReadCacheBlock() const;

  CDempTreeForConf* m_tree = nullptr;
  uint8_t m_data_type = 0;
  uint8_t m_attrib = 0;
  uint8_t m_priority = 0;
  std::string m_ownerUid;
  uint16_t m_in = 0;
  uint64_t m_requestorId = 0;
  bool m_new = true;
  uint32_t m_param_dw = 0;
  uint32_t m_param_dw2 = 0;
  uint32_t m_param_dw3 = 0;
  CRtMessageBlock* m_binary_value = nullptr;
  CDempConf* m_conf = nullptr;
  uint32_t m_ownValue = 0;
  uint32_t m_nodeCount = 0;
  SdempDataList m_updateList;
  IDempTreeSink* m_sink = nullptr;
  std::vector<uint64_t> m_docRequesters;
  CRtAutoPtr<IFMBlock> pCacheBlock_;
  bool m_raised = false;
};
