#pragma once
// One update of the conference data tree: a path-addressed create, destroy, modify, report or
// document request with three parameters and an optional block, shared by counted pointers.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtByteStream.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/sdemp/sdemp_data.h"

class CDempOutgoingStreamChannelMgr;
class CDempIncomingStreamChannelMgr;

class SdempData : public CRtReferenceControlT<CRtMutexThread> {
 public:
  // Flags word of the wire form: which optional fields follow.
  enum : uint16_t {
    FLAG_ATTRIB = 0x01,
    FLAG_PRIORITY = 0x02,
    FLAG_UID = 0x04,
    FLAG_PARAM_DW = 0x08,
    FLAG_PARAM_DW2 = 0x10,
    FLAG_PARAM_DW3 = 0x20,
    FLAG_BLOCK = 0x40,
    FLAG_IN = 0x80,
    FLAG_CHANNEL = 0x100,
  };
  enum : uint8_t { MODE_FULL = 0, MODE_COMPACT = 0x80 };
  // A text of the wire form holds fewer bytes than this.
  static constexpr uint32_t STRING_LEN_MAX = 32767;

  SdempData() = default;
  SdempData(const SdempData& aOther, bool aWithBlock);
  // The application's record: texts and block copied.
  explicit SdempData(const sdemp_data& aRecord);
  ~SdempData() override;
  SdempData& operator=(const SdempData& aOther);

  bool Serialize(CRtMessageBlock*& aOut, CDempOutgoingStreamChannelMgr* aMgr);
  // Reads one wire form; false for an unknown form or channel and for a form cut short.
  bool Deserialize(CRtByteStreamT<CRtMessageBlock>& aStream, CRtMessageBlock& aSource,
                   CDempIncomingStreamChannelMgr* aMgr);
  uint32_t GetLength() const;
  uint32_t GetBlockLength() const { return param_bs ? param_bs->GetChainedLength() : 0; }
  // A record pointing into this object; the block is made contiguous first.
  void ToRecord(sdemp_data& aRecord);
  // Replaces the block by a duplicate of the given chain (none for null).
  void SetBlock(const CRtMessageBlock* aBlock);

  std::string path;
  std::string uid;
  uint8_t data_type = 0;
  uint8_t action = 0;
  uint8_t attrib = 0;
  uint8_t priority = 0;
  uint32_t param_dw = 0;
  uint32_t param_dw2 = 0;
  uint32_t param_dw3 = 0;
  uint32_t in = 0;
  CRtMessageBlock* param_bs = nullptr;

 private:
  // Every field but the block.
  void CopyFields(const SdempData& aOther);
  bool IsCompactForm(uint16_t aChannel) const;
  bool ReadFull(CRtByteStreamT<CRtMessageBlock>& aStream, CRtMessageBlock& aSource, uint16_t aFlags,
                uint16_t& aChannel);
  bool ReadBlock(CRtByteStreamT<CRtMessageBlock>& aStream, CRtMessageBlock& aSource);
};

using SdempDataPtr = CRtAutoPtr<SdempData>;
using SdempDataList = std::vector<SdempDataPtr>;

// Reads a wire text after checking its length against what the source still holds, so that a
// length from a peer never allocates more than was received.
bool ReadSdempText(CRtByteStreamT<CRtMessageBlock>& aStream, const CRtMessageBlock& aSource, std::string& aText);
