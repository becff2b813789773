/*
 * Converts an update between the object, its wire form and the application's sdemp_data record.
 * Serialize writes a head sized by GetLength and appends the block; Deserialize reads the head,
 * fills the fields through ReadFull or the compact branch, and has ReadBlock cut the block out of
 * the source. A modify of a stream type can travel in a compact form with a channel number instead
 * of path and uid, so the reader must already hold an update for that channel in its incoming
 * manager. The object owns param_bs and releases it with DestroyChained.
 */
#include "platform/sdemp/SdempData.h"

#include <cstring>

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempIncomingStreamChannelMgr.h"
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

// Stores the low byte first: 0x0148 becomes 48 01.
void PutShortAt(CRtMessageBlock* aBlock, uint32_t aOffset, uint16_t aValue) {
  char* at = const_cast<char*>(aBlock->GetTopLevelReadPtr()) + aOffset;
  at[0] = static_cast<char>(aValue & 0xFF);
  at[1] = static_cast<char>(aValue >> 8);
}

}  // namespace

bool ReadSdempText(CRtByteStreamT<CRtMessageBlock>& aStream, const CRtMessageBlock& aSource, std::string& aText) {
  uint16_t length = 0;
  aStream >> length;
  // The comparison with the source is meaningful only if aStream reads from aSource, so that what
  // is left there is what follows the length.
  if (!aStream.IsGood() || length >= SdempData::STRING_LEN_MAX || length > aSource.GetChainedLength()) return false;
  std::string text(length, '\0');
  if (length > 0) aStream.Read(text.data(), length);
  if (!aStream.IsGood()) return false;
  // Swapped in at the end, so aText is unchanged after a failure.
  aText.swap(text);
  return true;
}

// The base is default-constructed, so the copy does not take over the other object's reference
// count. Without aWithBlock, param_bs stays null.
SdempData::SdempData(const SdempData& aOther, bool aWithBlock) : CRtReferenceControlT<CRtMutexThread>() {
  CopyFields(aOther);
  if (aWithBlock) SetBlock(aOther.param_bs);
}

void SdempData::CopyFields(const SdempData& aOther) {
  path = aOther.path;
  uid = aOther.uid;
  data_type = aOther.data_type;
  action = aOther.action;
  attrib = aOther.attrib;
  priority = aOther.priority;
  param_dw = aOther.param_dw;
  param_dw2 = aOther.param_dw2;
  param_dw3 = aOther.param_dw3;
  in = aOther.in;
}

SdempData::SdempData(const sdemp_data& aRecord) {
  data_type = aRecord.data_type;
  action = aRecord.action;
  attrib = aRecord.attrib;
  priority = aRecord.priority;
  if (aRecord.path) path = aRecord.path;
  if (aRecord.uid.len) {
    // A length without data is reported and leaves uid empty.
    RT_ASSERTE(aRecord.uid.data);
    if (aRecord.uid.data) uid.assign(aRecord.uid.data, aRecord.uid.len);
  }
  param_dw = aRecord.param_dw;
  param_dw2 = aRecord.param_dw2;
  param_dw3 = aRecord.param_dw3;
  in = aRecord.in;
  if (aRecord.param_bs.len) {
    RT_ASSERTE(aRecord.param_bs.data);
    if (aRecord.param_bs.data) {
      auto* own = new CRtMessageBlock(aRecord.param_bs.len);
      own->Write(aRecord.param_bs.data, aRecord.param_bs.len);
      param_bs = own->DuplicateChained();
      delete own;
    }
  }
}

SdempData::~SdempData() {
  if (param_bs) param_bs->DestroyChained();
}

SdempData& SdempData::operator=(const SdempData& aOther) {
  if (this == &aOther) return *this;
  CopyFields(aOther);
  SetBlock(aOther.param_bs);
  return *this;
}

void SdempData::SetBlock(const CRtMessageBlock* aBlock) {
  // Duplicated before the old chain is released, so the object's own param_bs may be passed in.
  CRtMessageBlock* copy = aBlock ? aBlock->DuplicateChained() : nullptr;
  if (param_bs) param_bs->DestroyChained();
  param_bs = copy;
}

bool SdempData::IsCompactForm(uint16_t aChannel) const {
  return aChannel != 0 && IsStreamDataType(data_type) && action == SDEMP_ACTION_MODIFY;
}

// Counts the head only, not the block's bytes, and has to match field for field what Serialize
// writes. Optional fields that are zero or empty are left out and add nothing.
uint32_t SdempData::GetLength() const {
  const uint32_t params = (param_dw ? 4 : 0) + (param_dw2 ? 4 : 0) + (param_dw3 ? 4 : 0);
  // Total length 4, flags 2, mode 1, channel 2 and block length 4 make 13.
  if (IsStreamDataType(data_type) && action == SDEMP_ACTION_MODIFY) return 13 + params;
  // Total length 4, flags 2, mode 1, data_type 1, action 1 and path length 2 make 11. A path of 6
  // bytes and a nonzero param_dw give 11 + 6 + 4 = 21.
  uint32_t length = 11 + static_cast<uint32_t>(path.size()) + params;
  if (!uid.empty()) length += static_cast<uint32_t>(uid.size()) + 2;
  if (attrib) length += 1;
  if (priority) length += 1;
  if (in) length += 2;
  if (param_bs) length += 4;
  if (IsStreamDataType(data_type) && action == SDEMP_ACTION_CREATE) length += 2;
  return length;
}

bool SdempData::Serialize(CRtMessageBlock*& aOut, CDempOutgoingStreamChannelMgr* aMgr) {
  aOut = nullptr;
  const uint32_t headLen = GetLength();
  const uint32_t blockLen = GetBlockLength();
  CRtMessageBlock dataBlock(headLen);
  CRtByteStreamT<CRtMessageBlock> os(dataBlock);
  // The total counts the whole message, this field included. The flags are not known yet, so two
  // zero bytes hold their place.
  os << static_cast<uint32_t>(headLen + blockLen) << static_cast<uint16_t>(0);

  uint16_t channel = 0;
  // The destroy of a stream needs no channel and goes out in full form by its path.
  const bool stream = IsStreamDataType(data_type) && (action == SDEMP_ACTION_CREATE || action == SDEMP_ACTION_MODIFY);
  SdempData* stored = nullptr;
  if (stream) {
    RT_ASSERTE(aMgr);
    if (aMgr) stored = aMgr->GetStreamChannel(path, channel);
    if (!stored) {
      RT_LOG_WARN("SdempData::Serialize, maybe channel has been deleted, no=" << channel << ", path=" << path);
      return false;
    }
    if (stored->data_type != data_type) RtLogAssertFailed(__FILE__, __LINE__, "this->data_type == pUpdate->data_type");
  }

  uint16_t flags = 0;
  if (IsCompactForm(channel)) {
    os << static_cast<uint8_t>(MODE_COMPACT) << channel;
    if (stored->uid != uid) RtLogAssertFailed(__FILE__, __LINE__, "this->uid == pUpdate->uid");
    flags = FLAG_CHANNEL | FLAG_BLOCK;
    if (param_dw) os << param_dw, flags |= FLAG_PARAM_DW;
    if (param_dw2) os << param_dw2, flags |= FLAG_PARAM_DW2;
    if (param_dw3) os << param_dw3, flags |= FLAG_PARAM_DW3;
    if (!param_bs) RtLogAssertFailed(__FILE__, __LINE__, "this->param_bs");
    // Last in the head, because the block's bytes follow it directly; a missing block is written
    // as length 0.
    os << blockLen;
  } else {
    if (path.size() >= STRING_LEN_MAX || uid.size() >= STRING_LEN_MAX) {
      RT_LOG_WARN("SdempData::Serialize, text too long, path=" << path.substr(0, 64));
      return false;
    }
    os << static_cast<uint8_t>(MODE_FULL) << data_type;
    // ReadFull expects the channel between data_type and action.
    if (stream && action == SDEMP_ACTION_CREATE) os << channel, flags |= FLAG_CHANNEL;
    os << action;
    os.WriteString(path.data(), path.size());
    if (!uid.empty()) os.WriteString(uid.data(), uid.size()), flags |= FLAG_UID;
    if (attrib) os << attrib, flags |= FLAG_ATTRIB;
    if (priority) os << priority, flags |= FLAG_PRIORITY;
    if (param_dw) os << param_dw, flags |= FLAG_PARAM_DW;
    if (param_dw2) os << param_dw2, flags |= FLAG_PARAM_DW2;
    if (param_dw3) os << param_dw3, flags |= FLAG_PARAM_DW3;
    // Only the low 16 bits travel: 0x12345 arrives as 0x2345.
    if (in) os << static_cast<uint16_t>(in & 0xFFFF), flags |= FLAG_IN;
    if (param_bs) os << blockLen, flags |= FLAG_BLOCK;
  }
  if (!os.IsGood()) {
    RtLogAssertFailed(__FILE__, __LINE__, "os.IsGood()");
    return false;
  }
  RT_ASSERTE(dataBlock.GetChainedLength() == headLen);
  // Offset 4 is just behind the four-byte total.
  PutShortAt(&dataBlock, 4, flags);
  // dataBlock ends with this call, so the caller gets a duplicate. On every path that returns
  // false aOut stays null.
  aOut = dataBlock.DuplicateChained();
  if (param_bs && blockLen > 0) aOut->Append(param_bs->DuplicateChained());
  return true;
}

// Takes the block without copying it through the stream: the source is duplicated, the duplicate
// is cut off after dataLen, and the source is advanced by the same amount. With 10 bytes left and
// a dataLen of 4, param_bs gets 4 and the source keeps 6 for whatever follows.
bool SdempData::ReadBlock(CRtByteStreamT<CRtMessageBlock>& aStream, CRtMessageBlock& aSource) {
  uint32_t dataLen = 0;
  aStream >> dataLen;
  if (!aStream.IsGood() || dataLen > aSource.GetChainedLength()) return false;
  CRtMessageBlock* block = aSource.DuplicateChained();
  if (!block) return false;
  if (CRtMessageBlock* behind = block->Disjoint(dataLen)) behind->DestroyChained();
  if (param_bs) param_bs->DestroyChained();
  param_bs = block;
  const RtResult ret = aSource.AdvanceChainedReadPtr(dataLen);
  if (ret != RT_OK) {
    RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    return false;
  }
  return param_bs->GetChainedLength() == dataLen;
}

// Reads the fields in the order Serialize writes them. A field whose flag is clear is not touched,
// so it reads as zero only if the object held zero before.
bool SdempData::ReadFull(CRtByteStreamT<CRtMessageBlock>& aStream, CRtMessageBlock& aSource, uint16_t aFlags,
                         uint16_t& aChannel) {
  aStream >> data_type;
  if (aFlags & FLAG_CHANNEL) aStream >> aChannel;
  aStream >> action;
  if (!ReadSdempText(aStream, aSource, path)) return false;
  if ((aFlags & FLAG_UID) && !ReadSdempText(aStream, aSource, uid)) return false;
  if (aFlags & FLAG_ATTRIB) aStream >> attrib;
  if (aFlags & FLAG_PRIORITY) aStream >> priority;
  if (aFlags & FLAG_PARAM_DW) aStream >> param_dw;
  if (aFlags & FLAG_PARAM_DW2) aStream >> param_dw2;
  if (aFlags & FLAG_PARAM_DW3) aStream >> param_dw3;
  if (aFlags & FLAG_IN) {
    uint16_t shortIn = 0;
    aStream >> shortIn;
    in = shortIn;
  }
  if ((aFlags & FLAG_BLOCK) && !ReadBlock(aStream, aSource)) return false;
  return aStream.IsGood();
}

bool SdempData::Deserialize(CRtByteStreamT<CRtMessageBlock>& aStream, CRtMessageBlock& aSource,
                            CDempIncomingStreamChannelMgr* aMgr) {
  uint32_t totalLen = 0;
  uint16_t flags = 0;
  uint8_t mode = 0;
  aStream >> totalLen >> flags >> mode;
  if (!aStream.IsGood()) return false;
  uint16_t channel = 0;
  if (mode == MODE_COMPACT) {
    aStream >> channel;
    if (!aStream.IsGood()) return false;
    SdempData* stored = aMgr ? aMgr->GetStreamChannel(channel) : nullptr;
    // Without the stored update the path and uid cannot be restored, so the message is refused.
    if (!stored) return false;
    *this = *stored;
    // The stored update supplies what the message leaves out; its action is replaced, since the
    // compact form stands for a modify.
    action = SDEMP_ACTION_MODIFY;
    if (flags & FLAG_PARAM_DW) aStream >> param_dw;
    if (flags & FLAG_PARAM_DW2) aStream >> param_dw2;
    if (flags & FLAG_PARAM_DW3) aStream >> param_dw3;
    if ((flags & FLAG_BLOCK) && !ReadBlock(aStream, aSource)) return false;
    return aStream.IsGood();
  }
  if (mode != MODE_FULL) {
    RtLogAssertFailed(__FILE__, __LINE__, "mode == 0x0");
    return false;
  }
  if (!ReadFull(aStream, aSource, flags, channel)) return false;
  // Reached only after the whole message was read, so one cut short changes no channel.
  if (aMgr && IsStreamDataType(data_type)) {
    if (action == SDEMP_ACTION_DESTROY) {
      aMgr->DeleteStreamChannel(path);
    } else if (action == SDEMP_ACTION_CREATE) {
      RT_ASSERTE(channel);
      if (channel) aMgr->AddStreamChannel(channel, this);
    }
  }
  return true;
}

// The pointers put into the record hold only until this object is changed or destroyed.
void SdempData::ToRecord(sdemp_data& aRecord) {
  aRecord.data_type = data_type;
  aRecord.action = action;
  aRecord.attrib = attrib;
  aRecord.priority = priority;
  aRecord.path = path.c_str();
  aRecord.uid.len = static_cast<uint8_t>(uid.size());
  aRecord.uid.data = uid.data();
  aRecord.param_dw = param_dw;
  aRecord.param_dw2 = param_dw2;
  aRecord.param_dw3 = param_dw3;
  aRecord.in = in;
  aRecord.param_bs.len = 0;
  aRecord.param_bs.data = nullptr;
  if (!param_bs) return;
  if (param_bs->GetNext()) {
    const uint32_t length = param_bs->GetChainedLength();
    // The record has room for one pointer and one length, so a chain is copied into a single block
    // that then replaces it: parts of 3 and 5 bytes become one of 8.
    auto* whole = new CRtMessageBlock(length);
    param_bs->Read(whole->GetTopLevelWritePtr(), length, nullptr, false);
    whole->AdvanceTopLevelWritePtr(length);
    param_bs->DestroyChained();
    param_bs = whole->DuplicateChained();
    delete whole;
  }
  aRecord.param_bs.len = param_bs->GetTopLevelLength();
  aRecord.param_bs.data = param_bs->GetTopLevelReadPtr();
}
