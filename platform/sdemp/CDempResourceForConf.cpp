/*
 * Holds the conference's state as a tree of nodes and applies updates to it. CreateResourse makes
 * the nodes for a path, and HandleUpdateRequest then settles who may create or destroy, lets
 * TakeOver record the creator, and hands the content to the handler for the node's data type. The
 * result code tells the caller whether anything changed. Nodes are taken from the tree and given
 * back to it, so Init must reset every field and Clear must come before GiveBack. AddToRequestPdu
 * writes the state out as records, and OnPeerLeft removes what a departed peer leaves behind.
 */
#include "platform/sdemp/CDempResourceForConf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/filecache/IMemFileCache.h"
#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CDempTreeForConf.h"
#include "platform/sdemp/IDempTreeSink.h"
#include "platform/smpn/ISmpnDumpSession.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"

namespace {

constexpr size_t kMaxFolderNameLength = 100;

std::string Flatten(const CRtMessageBlock* aBlock) { return aBlock ? aBlock->FlattenChained() : std::string(); }

// Compares the bytes, not how they are split into blocks. Two missing blocks are equal, but a
// missing block and an empty one are not.
bool SameBlock(const CRtMessageBlock* aLeft, const CRtMessageBlock* aRight) {
  if (!aLeft || !aRight) return !aLeft && !aRight;
  return Flatten(aLeft) == Flatten(aRight);
}

// The local block ends with the function, so the caller gets a duplicate and has to destroy it.
CRtMessageBlock* MakeBlock(const std::string& aBytes) {
  CRtMessageBlock block(static_cast<uint32_t>(aBytes.size()));
  block.Write(aBytes.data(), static_cast<uint32_t>(aBytes.size()));
  return block.DuplicateChained();
}

// Compares in 16 bits so that the order survives the wrap from 65535 to 0. With 65535 stored, an
// in of 2 differs by 3 and is newer; with 2 stored, 65535 differs by -3 and is older. Equal values
// are not older.
bool IsOlder(uint32_t aIn, uint16_t aStored) { return static_cast<int16_t>(static_cast<uint16_t>(aIn) - aStored) < 0; }

bool IsMediaModify(const SdempData& aUpdate) {
  return aUpdate.action == SDEMP_ACTION_MODIFY &&
         (aUpdate.data_type == SDEMP_DATA_TYPE_VIDEO || aUpdate.data_type == SDEMP_DATA_TYPE_AUDIO ||
          aUpdate.data_type == SDEMP_DATA_TYPE_STREAM);
}

}  // namespace

CDempResourceForConf::~CDempResourceForConf() {
  if (m_binary_value) m_binary_value->DestroyChained();
}

void CDempResourceForConf::Init(CDempTreeForConf* aTree, IDempTreeSink* aSink, CDempResourceForConf* aParent,
                                const std::string& aName, uint8_t aDataType) {
  // Linking comes first because it composes the path, which the log and the index entry below
  // depend on.
  Link(aParent, aName);
  m_tree = aTree;
  m_data_type = aDataType;
  m_attrib = m_priority = 0;
  m_touched = false;
  m_announced = true;
  m_ownerUid.clear();
  m_in = 0;
  m_requestorId = 0;
  // The node stays new until TakeOver accepts a create for it. The handlers use this to tell a
  // first create from a repeated one.
  m_new = true;
  m_param_dw = m_param_dw2 = m_param_dw3 = 0;
  SetBinaryValue(nullptr);
  m_conf = nullptr;
  m_ownValue = 0;
  m_nodeCount = 0;
  m_updateList.clear();
  m_sink = aSink;
  m_docRequesters.clear();
  pCacheBlock_ = nullptr;
  m_raised = false;
  RT_LOG_DEBUG("CDempResourceForConf::CDempResourceForConf, path=" << GetFullPath() << ", datatype="
                                                                   << static_cast<int>(aDataType)
                                                                   << " this=" << static_cast<void*>(this));
  // CreateResourse finds existing folders through this index only, so a node missing from it would
  // be made a second time.
  aTree->Index().Set(GetFullPath(), this);
  // The root isn't counted. Clear takes the count back under the same condition.
  if (aParent) aTree->AdjustNodeCount(1);
}

void CDempResourceForConf::SetBinaryValue(const CRtMessageBlock* aBlock) {
  // The copy is made before the old value is freed, so the call also works when it is given the
  // node's own block. Null empties the value.
  CRtMessageBlock* copy = aBlock ? aBlock->DuplicateChained() : nullptr;
  if (m_binary_value) m_binary_value->DestroyChained();
  m_binary_value = copy;
}

// Makes the node for a path and the folders missing on the way: for "/a/b/c" it finds or makes
// "/a" and "/a/b" as folders, then makes "/a/b/c" with the given type. It starts from this node,
// so it has to be called on the root. The last part is made without looking for a node already
// there, so the path must be known to be missing. "/" returns this node itself, and a failure
// returns null.
CDempResourceForConf* CDempResourceForConf::CreateResourse(const std::string& aPath, CDempTreeForConf* aTree,
                                                           uint8_t aDataType, CDempResourceForConf** aTopMade) {
  if (aTopMade) *aTopMade = nullptr;
  RT_ASSERTE_RETURN(aTree, nullptr);
  if (aPath.empty() || aPath[0] != '/') {
    RT_LOG_ERROR("CDempResourceForConf::CreateResourse, path is invalid!" << ", path=" << aPath << ", type="
                                                                          << static_cast<int>(aDataType)
                                                                          << " this=" << static_cast<void*>(this));
    return nullptr;
  }
  if (aPath == "/") return this;
  CDempResourceForConf* current = this;
  CDempResourceForConf* topMade = nullptr;
  size_t start = 1;
  for (size_t slash = aPath.find('/', start); slash != std::string::npos; slash = aPath.find('/', start)) {
    const std::string name = aPath.substr(start, slash - start);
    // A folder name of exactly 100 bytes still passes; 101 is refused.
    if (name.size() > kMaxFolderNameLength) {
      RtLogAssertFailed(__FILE__, __LINE__, "0");
      // What was made on the way holds nothing yet.
      if (topMade) aTree->Drop(topMade);
      return nullptr;
    }
    // The index holds every live node, so the child is found without scanning its siblings.
    CDempResourceForConf* child = aTree->Find(aPath.substr(0, slash));
    if (!child) {
      child = aTree->TakeNode();
      child->Init(aTree, m_sink, current, name, SDEMP_DATA_TYPE_FOLDER);
      // A folder made on the way counts as existing, shared and made by nobody. A later create for
      // it is therefore handled as a create of an existing node.
      child->m_new = false;
      // Only the topmost folder made here needs to be remembered, because the others made in this
      // call hang below it and go with it.
      if (!topMade) topMade = child;
    } else if (child->m_data_type != SDEMP_DATA_TYPE_FOLDER) {
      RT_LOG_ERROR("CDempResourceForConf::CreateResourse, can't create child path on data type that is not a folder - "
                   << aPath << " this=" << static_cast<void*>(this));
      if (topMade) aTree->Drop(topMade);
      return nullptr;
    }
    current = child;
    start = slash + 1;
  }
  CDempResourceForConf* node = aTree->TakeNode();
  node->Init(aTree, m_sink, current, aPath.substr(start), aDataType);
  // Set on success only, so after a failure the caller finds null here. It is also null when all
  // the folders existed already.
  if (aTopMade) *aTopMade = topMade;
  return node;
}

// Records the creator of the node: attributes, priority, user, requestor and in. The refusal comes
// before the first write, so a refused node is left unchanged. The sink hears of a creation only
// when the node was new, not when an existing one is taken over.
int CDempResourceForConf::TakeOver(SdempData* aUpdate, CDempConf* aConf, uint64_t aRequestorId, bool aWasNew) {
  if (aUpdate->attrib & SDEMP_ATTRIB_SERVER_OWNED) {
    // Refused before the node becomes real, so a node made for it goes again.
    RtLogAssertFailed(__FILE__, __LINE__, "false");
    return RESULT_INVALID;
  }
  m_attrib = aUpdate->attrib;
  m_priority = aUpdate->priority;
  // Clear reports a removal to the sink only if m_conf is set. A folder that was made on the way
  // to another path and never taken over therefore goes without a report.
  m_conf = aConf;
  if (aWasNew && m_sink) m_sink->OnResourceCreated(GetFullPath());
  m_requestorId = aRequestorId;
  m_new = false;
  m_ownerUid = aUpdate->uid;
  // Only the low 16 bits are kept, which is the width IsOlder compares.
  m_in = static_cast<uint16_t>(aUpdate->in);
  if (IsStreamDataType(m_data_type) && aConf) aConf->OnStreamCreated(aUpdate, aRequestorId);
  return RESULT_CHANGED;
}

// Applies one update in two stages: the ownership rules for destroy and create first, then the
// handler for the data type. RESULT_CHANGED means the update took effect, RESULT_NOTHING that the
// state already matched. After a destroy that returns RESULT_CHANGED the node has gone back to the
// tree, so the caller must not use it any more.
int CDempResourceForConf::HandleUpdateRequest(bool bPeerRequest, CDempConf* aConf, uint64_t aRequestorId, bool bUplink,
                                              SdempData* aUpdate) {
  RT_ASSERTE_RETURN(aUpdate, RESULT_INVALID);
  if (!IsMediaModify(*aUpdate)) {
    RT_LOG_DEBUG("CDempResourceForConf::HandleUpdateRequest, confid=" << (aConf ? aConf->GetConfId() : std::string())
                 << (bPeerRequest ? ",peer request" : "") << ", requestor_id=" << aRequestorId
                 << ", bUplink=" << bUplink << ", datatype=" << static_cast<int>(aUpdate->data_type)
                 << ", path=" << aUpdate->path << ", action=" << static_cast<int>(aUpdate->action)
                 << ", param_dw=" << aUpdate->param_dw << ", datalength=" << aUpdate->GetBlockLength()
                 << ", priority=" << static_cast<int>(aUpdate->priority) << " this=" << static_cast<void*>(this));
  }
  RT_ASSERTE(m_data_type == aUpdate->data_type);
  // Marks the node for AddToRequestPdu, which can leave out touched nodes. It is set even if the
  // update is refused further down.
  m_touched = true;
  // Must be read now, because TakeOver clears m_new and the handlers still need to know.
  const bool wasNew = m_new;
  const uint8_t ownership = m_attrib & SDEMP_ATTRIB_OWNER_MASK;

  if (aUpdate->action == SDEMP_ACTION_DESTROY) {
    // An owned node can be destroyed only by its owner, and only with an in that isn't older than
    // the stored one: with 10 stored, 10 and 11 pass and 9 is a conflict. A shared node has no
    // such check.
    if (ownership == SDEMP_ATTRIB_OWNED) {
      RT_ASSERTE_RETURN(aUpdate->uid == m_ownerUid, RESULT_INVALID);
      if (IsOlder(aUpdate->in, m_in)) {
        RT_LOG_ERROR("CDempResourceForConf::HandleUpdateRequest, destroy conflict, (path, sp, in)=" << "("
                     << GetFullPath() << "," << m_in << "," << aUpdate->in << ")." << " this=" << static_cast<void*>(this));
        RtLogAssertFailed(__FILE__, __LINE__, "false");
        return RESULT_CONFLICT;
      }
    } else if (ownership != 0) {
      RtLogAssertFailed(__FILE__, __LINE__, "false");
      return RESULT_INVALID;
    }
    CDempTreeForConf* tree = m_tree;
    // Clear has to run while the node still knows its path, conference and sink; GiveBack then
    // hands the node over, and nothing of this object may be touched afterwards.
    Clear();
    tree->GiveBack(this);
    return RESULT_CHANGED;
  }

  // Together with wasNew this gives the handlers three cases for a create: a first one (both set),
  // one that took over an existing node (only created), and one that met a node it may just be
  // compared with (neither).
  bool created = false;
  if (aUpdate->action == SDEMP_ACTION_CREATE) {
    if (wasNew) {
      const int ret = TakeOver(aUpdate, aConf, aRequestorId, wasNew);
      if (ret != RESULT_CHANGED) return ret;
      created = true;
    } else if (aRequestorId == 0) {
      RT_LOG_ERROR("CDempResourceForConf::HandleUpdateRequest, alread existed " << "requestor_id == 0, path="
                   << aUpdate->path << ", type=" << static_cast<int>(aUpdate->data_type)
                   << ", this_type=" << static_cast<int>(m_data_type) << ", action=" << static_cast<int>(aUpdate->action)
                   << " this=" << static_cast<void*>(this));
      return RESULT_INVALID;
    } else if (aUpdate->attrib != m_attrib) {
      RtLogAssertFailed(__FILE__, __LINE__, "false");
      return RESULT_INVALID;
    } else if (ownership == SDEMP_ATTRIB_OWNED) {
      // Another user's create never takes a node over: it stays its owner's until the owner lets go.
      if (aUpdate->uid != m_ownerUid) {
        RT_LOG_ERROR("CDempResourceForConf::HandleUpdateRequest, create of another user's node refused, path="
                     << GetFullPath() << " this=" << static_cast<void*>(this));
        return RESULT_CONFLICT;
      }
      RT_LOG_ERROR("CDempResourceForConf::HandleUpdateRequest, create conflict, (path, sp, my_in, in)=" << "("
                   << GetFullPath() << "," << m_requestorId << "," << m_in << "," << aUpdate->in << ").");
      // The owner's own repeated create takes the node over again if its in isn't older than the
      // stored one. A node whose requestor is 0 is not handed over this way.
      if (m_requestorId == 0 || IsOlder(aUpdate->in, m_in)) return RESULT_CONFLICT;
      const int ret = TakeOver(aUpdate, aConf, aRequestorId, wasNew);
      if (ret != RESULT_CHANGED) return ret;
      created = true;
    } else if (ownership != 0) {
      RtLogAssertFailed(__FILE__, __LINE__, "false");
      return RESULT_INVALID;
    } else {
      // A folder create with a block of length zero is content with any folder that is already
      // there. It has to return here, since HandleFolder expects no block at all and would compare
      // the parameters.
      if (m_data_type == SDEMP_DATA_TYPE_FOLDER && aUpdate->param_bs && aUpdate->GetBlockLength() == 0)
        return RESULT_NOTHING;
      // For an existing shared node only a create that comes over the uplink takes over. From
      // elsewhere created stays false, and the handler just compares the content with what is
      // stored.
      if (bUplink) {
        const int ret = TakeOver(aUpdate, aConf, aRequestorId, wasNew);
        if (ret != RESULT_CHANGED) return ret;
        created = true;
      }
    }
  }

  switch (m_data_type) {
    case SDEMP_DATA_TYPE_FOLDER: return HandleFolder(aUpdate, created, wasNew);
    case SDEMP_DATA_TYPE_MINMAX: return HandleMinMax(aUpdate, created, wasNew, aConf, aRequestorId);
    case SDEMP_DATA_TYPE_BINARY: {
      const int result = HandleBinary(aUpdate, created, wasNew);
      // A shared value is named after whoever set it last, so that one who joins later judges it
      // by that writer rather than by the one who made the node.
      const bool shared = (m_attrib & SDEMP_ATTRIB_OWNER_MASK) == 0;
      if (result == RESULT_CHANGED && shared && !aUpdate->uid.empty()) m_ownerUid = aUpdate->uid;
      return result;
    }
    case SDEMP_DATA_TYPE_LIST: return HandleList(aUpdate, created, wasNew);
    case SDEMP_DATA_TYPE_VIDEO:
    case SDEMP_DATA_TYPE_STREAM: return HandleStream(aUpdate, created, wasNew, true);
    case SDEMP_DATA_TYPE_AUDIO: return HandleStream(aUpdate, created, wasNew, false);
    case SDEMP_DATA_TYPE_DOC_SHARE:
      return HandleUpdateDocShareRequest(bPeerRequest, aRequestorId, created, wasNew, aUpdate, aConf);
    default: RtLogAssertFailed(__FILE__, __LINE__, "FALSE"); return RESULT_INVALID;
  }
}

// A first create stores the three parameters, while a create that took over an existing folder
// leaves them alone. A create that merely met the folder compares them and reports
// RESULT_FOLDER_DIFFERS without storing. A modify stores them and counts as a change even if they
// are equal.
int CDempResourceForConf::HandleFolder(SdempData* aUpdate, bool aCreated, bool aWasNew) {
  RT_ASSERTE(aUpdate->param_bs == NULL);
  const bool same = m_param_dw == aUpdate->param_dw && m_param_dw2 == aUpdate->param_dw2 &&
                    m_param_dw3 == aUpdate->param_dw3;
  auto store = [&] {
    m_param_dw = aUpdate->param_dw;
    m_param_dw2 = aUpdate->param_dw2;
    m_param_dw3 = aUpdate->param_dw3;
  };
  if (aUpdate->action == SDEMP_ACTION_MODIFY) {
    store();
    return RESULT_CHANGED;
  }
  if (aUpdate->action == SDEMP_ACTION_CREATE) {
    if (aCreated && aWasNew) {
      store();
      return RESULT_CHANGED;
    }
    if (aCreated) return RESULT_NOTHING;
    return same ? RESULT_NOTHING : RESULT_FOLDER_DIFFERS;
  }
  RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
  return RESULT_INVALID;
}

// Keeps the lowest or the highest of the reported values in m_param_dw3: a minimum when
// m_param_dw2 is 1, otherwise a maximum. The limits of who may report are not checked here.
int CDempResourceForConf::HandleMinMax(SdempData* aUpdate, bool aCreated, bool aWasNew, CDempConf* aConf,
                                       uint64_t aRequestorId) {
  switch (aUpdate->action) {
    case SDEMP_ACTION_REPORT: {
      if (aRequestorId == 0) {
        m_ownValue = aUpdate->param_dw3;
        // A report with requestor 0 only pushes the stored extreme outwards: for a minimum of 40,
        // a report of 30 gives 30 and one of 50 leaves 40. The reported value itself is kept in
        // m_ownValue in both cases.
        if (m_param_dw2 == 1 ? aUpdate->param_dw3 < m_param_dw3 : aUpdate->param_dw3 > m_param_dw3)
          m_param_dw3 = aUpdate->param_dw3;
        return RESULT_CHANGED;
      }
      const uint32_t combined = aConf ? aConf->CombineValue(GetFullPath(), m_param_dw2) : aUpdate->param_dw3;
      if (combined == m_param_dw3) return RESULT_NOTHING;
      m_param_dw3 = combined;
      // The update is rewritten too, so that whoever handles it after this call sees the combined
      // value and not the single reported one.
      aUpdate->param_dw3 = combined;
      return RESULT_CHANGED;
    }
    case SDEMP_ACTION_MODIFY:
      if (m_param_dw == aUpdate->param_dw) return RESULT_NOTHING;
      m_param_dw = aUpdate->param_dw;
      return RESULT_CHANGED;
    case SDEMP_ACTION_CREATE:
      if (!aCreated) {
        if (m_param_dw == aUpdate->param_dw && m_param_dw2 == aUpdate->param_dw2) return RESULT_NOTHING;
        RtLogAssertFailed(__FILE__, __LINE__, "false");
        return RESULT_CONFLICT;
      }
      // A repeated create with the same settings returns here and so keeps the value gathered so
      // far; going on would reset it.
      if (!aWasNew && m_param_dw == aUpdate->param_dw && m_param_dw2 == aUpdate->param_dw2) return RESULT_NOTHING;
      m_param_dw = aUpdate->param_dw;
      m_param_dw2 = aUpdate->param_dw2;
      // The start value is the one that any report can beat or equal: 0xFFFFFFFF for a minimum, so
      // a first report of 70 gives 70, and 0 for a maximum. With m_param_dw2 at 0 both values are
      // left as they are.
      if (m_param_dw2 != 0) m_param_dw3 = m_ownValue = m_param_dw2 == 1 ? 0xFFFFFFFFu : 0;
      return RESULT_CHANGED;
    default: RtLogAssertFailed(__FILE__, __LINE__, "false"); return RESULT_INVALID;
  }
}

// A create compares or stores the whole block, while a modify edits the stored bytes by offset
// (param_dw) and length (param_dw2). Take "abcdef": both 0xFFFFFFFF appends the block; only the
// length 0xFFFFFFFF replaces from the offset to the end, so offset 4 with "XY" gives "abcdXY";
// offset 1, length 3 and "XYZ" gives "aXYZef".
int CDempResourceForConf::HandleBinary(SdempData* aUpdate, bool aCreated, bool aWasNew) {
  if (aUpdate->action == SDEMP_ACTION_CREATE) {
    if (aCreated && aWasNew) {
      SetBinaryValue(aUpdate->param_bs);
      return RESULT_CHANGED;
    }
    if (aCreated) return RESULT_NOTHING;
    return SameBlock(m_binary_value, aUpdate->param_bs) ? RESULT_NOTHING : RESULT_CONFLICT;
  }
  if (aUpdate->action != SDEMP_ACTION_MODIFY) {
    RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
    return RESULT_INVALID;
  }
  RT_ASSERTE_RETURN(aUpdate->param_bs, RESULT_INVALID);
  // With nothing stored there is nothing to edit, so the block becomes the value whatever offset
  // and length say.
  if (!m_binary_value) {
    SetBinaryValue(aUpdate->param_bs);
    return RESULT_CHANGED;
  }
  const uint32_t offset = aUpdate->param_dw;
  const uint32_t length = aUpdate->param_dw2;
  std::string value = Flatten(m_binary_value);
  const std::string block = Flatten(aUpdate->param_bs);
  const uint64_t stored = value.size();
  if (offset == 0xFFFFFFFFu) {
    RT_ASSERTE_RETURN(length == 0xFFFFFFFFu, RESULT_INVALID);
    value += block;
  } else if (length == 0xFFFFFFFFu) {
    // Offset 0 is allowed even for an empty stored value, where it replaces everything; any other
    // offset must lie inside the stored bytes.
    RT_ASSERTE_RETURN(offset == 0 || offset < stored, RESULT_INVALID);
    value = value.substr(0, offset) + block;
    if (offset != 0 && value.size() != stored)
      RtLogAssertFailed(__FILE__, __LINE__, "m_binary_value->GetChainedLength() == totalLen");
  } else {
    // The sum is made in 64 bits. In 32 bits an offset of 0xFFFFFFF0 and a length of 0x20 would
    // wrap to 0x10 and could pass as being inside the value.
    RT_ASSERTE_RETURN(length != 0 && static_cast<uint64_t>(offset) + length <= stored, RESULT_INVALID);
    if (block.size() < length) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
    // As many bytes are taken out as are put in, so the size stays the same: a block that is too
    // short replaces only its own length, and one that is too long is cut.
    value.replace(offset, std::min<size_t>(length, block.size()), block.substr(0, length));
  }
  CRtMessageBlock* fresh = MakeBlock(value);
  if (m_binary_value) m_binary_value->DestroyChained();
  m_binary_value = fresh;
  return RESULT_CHANGED;
}

// The create's parameters and block are the base of the list. Modifies are not merged into it but
// collected in m_updateList in the order they arrive, and reports pass through without being
// stored.
int CDempResourceForConf::HandleList(SdempData* aUpdate, bool aCreated, bool aWasNew) {
  const bool same = m_param_dw == aUpdate->param_dw && m_param_dw2 == aUpdate->param_dw2 &&
                    m_param_dw3 == aUpdate->param_dw3 && SameBlock(m_binary_value, aUpdate->param_bs);
  switch (aUpdate->action) {
    case SDEMP_ACTION_REPORT: return RESULT_CHANGED;
    case SDEMP_ACTION_MODIFY: {
      unsigned char head[8] = {};
      if (!aUpdate->param_bs || aUpdate->param_bs->Read(head, 8, nullptr, false) != RT_OK)
        RtLogAssertFailed(__FILE__, __LINE__, "!ret");
      // The fragment number is in bytes 6 and 7, low byte first: 01 00 is 1. Without a block it
      // stays 0.
      const uint16_t index = static_cast<uint16_t>(head[6] | (head[7] << 8));
      // A reset clears the earlier updates just once. If it comes in fragments only number 1
      // clears, because a later fragment would otherwise wipe out the ones before it.
      if ((aUpdate->param_dw3 & SDEMP_LIST_RESET_BIT) &&
          (!(aUpdate->param_dw3 & SDEMP_UPDATE_FRAGMENT_BIT) || index == 1))
        m_updateList.clear();
      m_updateList.emplace_back(aUpdate);
      return RESULT_CHANGED;
    }
    case SDEMP_ACTION_CREATE:
      if (!aCreated) {
        if (same) return RESULT_NOTHING;
        RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
        return RESULT_CONFLICT;
      }
      if (!aWasNew && same) return RESULT_NOTHING;
      m_param_dw = aUpdate->param_dw;
      m_param_dw2 = aUpdate->param_dw2;
      m_param_dw3 = aUpdate->param_dw3;
      SetBinaryValue(aUpdate->param_bs);
      return RESULT_CHANGED;
    default: RtLogAssertFailed(__FILE__, __LINE__, "FALSE"); return RESULT_INVALID;
  }
}

// Frames pass through as changes and are not stored; only the create's description is. For audio
// aCompareParam is false, and param_dw is then neither compared nor kept.
int CDempResourceForConf::HandleStream(SdempData* aUpdate, bool aCreated, bool aWasNew, bool aCompareParam) {
  if (aUpdate->action == SDEMP_ACTION_MODIFY) return RESULT_CHANGED;
  if (aUpdate->action != SDEMP_ACTION_CREATE) {
    RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
    return RESULT_INVALID;
  }
  // Has to be worked out before the values are overwritten below, since a create that takes over a
  // node reports a change only if the content differs.
  const bool same = (!aCompareParam || m_param_dw == aUpdate->param_dw) && SameBlock(m_binary_value, aUpdate->param_bs);
  if (aCreated) {
    if (aCompareParam) m_param_dw = aUpdate->param_dw;
    SetBinaryValue(aUpdate->param_bs);
    return aWasNew || !same ? RESULT_CHANGED : RESULT_NOTHING;
  }
  if (same) return RESULT_NOTHING;
  RtLogAssertFailed(__FILE__, __LINE__, "FALSE");
  return RESULT_CONFLICT;
}

// Undoes what Init, TakeOver and later use have tied to the node, and leaves it ready for
// GiveBack. The parts that need the path, the conference or the parent come before the base Clear,
// which empties the path and the links and clears the children through ClearChildren.
void CDempResourceForConf::Clear() {
  m_tree->Index().Erase(GetFullPath(), this);
  if (IsStreamDataType(m_data_type) && m_conf) m_conf->OnStreamDestroyed(GetFullPath(), m_priority);
  if (GetParent()) {
    RT_ASSERTE(m_tree->GetRoot()->GetDataType() == SDEMP_DATA_TYPE_FOLDER);
    m_tree->AdjustNodeCount(-1);
  }
  m_updateList.clear();
  if (pCacheBlock_) {
    const uint32_t id = pCacheBlock_->GetBlockId();
    pCacheBlock_ = nullptr;
    if (m_conf && m_conf->GetBlockCache()) m_conf->GetBlockCache()->ReleaseBlock(id);
  }
  if (m_conf) {
    // Requests for this document that still wait at a peer would have nothing to answer them. A
    // requester may have left in the meantime, so each one is looked up by id.
    for (uint64_t requester : m_docRequesters)
      if (CDempPeer* peer = m_conf->GetPeer(requester)) peer->RemoveDocShareRequestFromQueue_i(GetFullPath() + "/");
  }
  m_docRequesters.clear();
  RT_LOG_DEBUG("CDempResourceForConf::~CDempResourceForConf, path=" << GetFullPath() << ", datatype="
                                                                    << static_cast<int>(m_data_type)
                                                                    << " this=" << static_cast<void*>(this));
  SetBinaryValue(nullptr);
  m_ownerUid.clear();
  // This must be a copy: the base Clear empties the string that GetFullPath refers to, and the
  // sink needs it afterwards. The sink is told last, when the node and all below it are out of the
  // tree.
  const std::string path = GetFullPath();
  CDempResource::Clear();
  if (m_conf && m_sink) m_sink->OnResourceRemoved(path);
  m_conf = nullptr;
  m_sink = nullptr;
  m_new = false;
}

void CDempResourceForConf::ClearChildren() {
  while (auto* child = static_cast<CDempResourceForConf*>(GetFirstChild())) {
    child->Clear();
    m_tree->GiveBack(child);
  }
}

SdempDataPtr CDempResourceForConf::MakeRecord(uint8_t aAction) const {
  SdempDataPtr record(new SdempData);
  record->data_type = m_data_type;
  record->action = aAction;
  record->attrib = m_attrib;
  record->priority = m_priority;
  record->path = GetFullPath();
  record->uid = m_ownerUid;
  record->in = m_in;
  return record;
}

SdempDataPtr CDempResourceForConf::MakeCreateRecord() const {
  SdempDataPtr create = MakeRecord(SDEMP_ACTION_CREATE);
  create->param_dw = m_param_dw;
  create->param_dw2 = m_param_dw2;
  create->param_dw3 = m_param_dw3;
  create->SetBlock(m_binary_value);
  return create;
}

// Counts only nodes without children; a folder that has some is not counted itself, whatever its
// own attributes say.
uint32_t CDempResourceForConf::CountOwnedLeaves() const {
  if (!GetFirstChild()) return (m_attrib & SDEMP_ATTRIB_OWNER_MASK) == SDEMP_ATTRIB_OWNED ? 1 : 0;
  uint32_t count = 0;
  for (CDempResourceForConf* child = Child(); child; child = child->Next()) count += child->CountOwnedLeaves();
  return count;
}

// Appends the records that rebuild everything below this node and returns how many were added. A
// node's create comes before those of its children, so that the receiver has the parent first. A
// node that is skipped as touched is still descended into, as its children may be untouched.
uint32_t CDempResourceForConf::AddToRequestPdu(SdempDataList& aList, bool aSkipTouched, bool aWithDocuments) {
  uint32_t count = 0;
  for (CDempResourceForConf* node = Child(); node; node = node->Next()) {
    if (!(aSkipTouched && node->m_touched)) {
      // Such a node is sent as a destroy followed by its create. The flag is set at once, so the
      // destroy goes out a single time.
      if (!node->m_announced) {
        aList.push_back(node->MakeRecord(SDEMP_ACTION_DESTROY));
        node->m_announced = true;
        ++count;
      }
      SdempDataPtr create = node->MakeCreateRecord();
      const bool shared = (node->m_attrib & SDEMP_ATTRIB_OWNER_MASK) == 0;
      // While the conference rejoins, shared nodes are marked as announced again. A folder is left
      // unmarked when an owned leaf lies somewhere below it.
      if (node->m_conf && node->m_conf->GetState() == SDEMP_CONF_STATE_REJOINING && shared &&
          (node->m_data_type != SDEMP_DATA_TYPE_FOLDER || node->CountOwnedLeaves() == 0))
        create->in |= SDEMP_IN_REANNOUNCED_BIT;
      aList.push_back(create);
      ++count;
      if (aWithDocuments && node->m_data_type == SDEMP_DATA_TYPE_DOC_SHARE && node->IsDocShareComplete()) {
        SdempDataPtr complete = node->MakeRecord(SDEMP_ACTION_DOC_SHARE_COMPLETE);
        CRtMessageBlock* content = node->ReadCacheBlock();
        complete->param_bs = content;
        aList.push_back(complete);
        ++count;
      }
    }
    count += node->AddToRequestPdu(aList, aSkipTouched, aWithDocuments);
  }
  return count;
}

// Walks the tree below this node, appends a destroy record for each node that the departed peer
// owned, and removes those nodes. Records are made before Clear, as it empties the path and user
// they copy. A parent's record precedes its children's.
void CDempResourceForConf::OnPeerLeft(uint64_t aPeer, SdempDataList& aList) {
  CDempResourceForConf* node = Child();
  while (node) {
    // Clear unlinks the node and resets its sibling link, so the next one has to be fetched first.
    CDempResourceForConf* next = node->Next();
    const bool owned = (node->m_attrib & SDEMP_ATTRIB_OWNER_MASK) == SDEMP_ATTRIB_OWNED;
    if (owned && node->m_requestorId == aPeer) aList.push_back(node->MakeRecord(SDEMP_ACTION_DESTROY));
    node->OnPeerLeft(aPeer, aList);
    bool remove = owned && node->m_requestorId == aPeer;
    if (!owned && (node->m_attrib & SDEMP_ATTRIB_OWNER_MASK) == 0 && node->m_requestorId == aPeer) {
      // A shared node outlives the peer that made it and has no requestor from now on. The
      // exception is a document that is not complete, which is removed along with a destroy
      // record.
      node->m_requestorId = 0;
      if (node->m_data_type == SDEMP_DATA_TYPE_DOC_SHARE && !node->IsDocShareComplete()) {
        SdempDataPtr destroy = node->MakeRecord(SDEMP_ACTION_DESTROY);
        destroy->in = 0;
        aList.push_back(destroy);
        remove = true;
      }
    }
    if (node->m_data_type == SDEMP_DATA_TYPE_FOLDER && !node->GetFirstChild() && node->m_requestorId == aPeer)
      remove = true;
    if (remove) {
      node->Clear();
      m_tree->GiveBack(node);
    }
    node = next;
  }
}

// Starts a new round for aSkipTouched: everything below this node counts as untouched again. The
// node itself is left as it is.
void CDempResourceForConf::ClearTouched() {
  for (CDempResourceForConf* node = Child(); node; node = node->Next()) {
    node->m_touched = false;
    node->ClearTouched();
  }
}

// Gives a new in to the nodes below whose requestor is 0. That includes shared nodes that
// OnPeerLeft released, and the new value goes into their later records.
void CDempResourceForConf::SetLocalIn(uint16_t aIn) {
  for (CDempResourceForConf* node = Child(); node; node = node->Next()) {
    if (node->m_requestorId == 0) node->m_in = aIn;
    node->SetLocalIn(aIn);
  }
}

void CDempResourceForConf::Dump(std::string& aText, int aDepth) {
  for (CDempResourceForConf* node = Child(); node; node = node->Next()) {
    for (int i = 0; i < aDepth; ++i) aText += "&nbsp;&nbsp;&nbsp;&nbsp;";
    // The buffer receives numbers only. The path has no length limit here, so it is appended to
    // the text on its own, escaped for HTML.
    char line[160];
    if (node->m_data_type == SDEMP_DATA_TYPE_FOLDER) {
      std::snprintf(line, sizeof(line), " -- %d/%d/%d: (%d children)<br>", 1, node->m_attrib, node->m_priority,
                    static_cast<int>(node->GetChildCount()));
      aText += HtmlEscape(node->GetFullPath()) + line;
      node->Dump(aText, aDepth + 1);
      aText += "\n<br>";
      continue;
    }
    unsigned long long owner = 0;
    const uint8_t ownership = node->m_attrib & SDEMP_ATTRIB_OWNER_MASK;
    // A shared node shows its requestor, an owned one the number decoded from its user id. An id
    // shorter than two bytes isn't decoded and shows 0, as does any other kind of ownership.
    if (ownership == 0)
      owner = node->m_requestorId;
    else if (ownership == SDEMP_ATTRIB_OWNED && node->m_ownerUid.size() >= 2)
      owner = DecodeUid(node->m_ownerUid.data());
    std::snprintf(line, sizeof(line), " -- %d/%d/%d: {%llu}, %u,%u,%u, %u", node->m_data_type, node->m_attrib,
                  node->m_priority, owner, node->m_param_dw, node->m_param_dw2, node->m_param_dw3,
                  node->m_binary_value ? node->m_binary_value->GetChainedLength() : 0);
    aText += HtmlEscape(node->GetFullPath()) + line;
    if (node->m_data_type == SDEMP_DATA_TYPE_DOC_SHARE) {
      std::snprintf(line, sizeof(line), ", write_size=%d",
                    node->pCacheBlock_ ? static_cast<int>(node->pCacheBlock_->GetBlockPos()) : -1);
      aText += line;
    }
    aText += "\n<br>";
    node->Dump(aText, aDepth + 1);
  }
}
