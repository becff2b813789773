/*
 * Queues the updates that wait to be sent to one peer, in a tree of nodes found by path, each with
 * its own list. Add appends an update after dropping queued ones that it makes useless, and
 * GetSendData takes the whole list of one node per call, returning empty leaves to the pool on the
 * way. The byte count of the node, the totals of the tree and the update count of the peer have to
 * move together. Anything that queues, drops or takes an update must therefore report to all
 * three.
 */
#include "platform/sdemp/CDempResourceForPeer.h"

#include <iterator>

#include "platform/network/RtLog.h"
#include "platform/sdemp/CDempConf.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CDempTreeForPeer.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/stnlib/StnTicks.h"

namespace {

constexpr uint32_t kBufferFullQuietMs = 2000;
constexpr size_t kMaxQueuedAudio = 45;
constexpr uint32_t kResourceLogEveryBytes = 2000000;

// pkt_idx and pkt_cnt of a fragment header, or false when the block is too short for one.
bool ReadFragmentHead(const SdempData* aUpdate, uint16_t& aCount, uint16_t& aIndex) {
  unsigned char head[8] = {};
  if (!aUpdate->param_bs || aUpdate->param_bs->Read(head, 8, nullptr, false) != RT_OK) return false;
  // Both numbers are little-endian: bytes 4 to 7 holding 05 00 02 00 give count 5 and index 2.
  aCount = static_cast<uint16_t>(head[4] | (head[5] << 8));
  aIndex = static_cast<uint16_t>(head[6] | (head[7] << 8));
  return true;
}

bool IsCreateOrDestroy(const SdempData* aUpdate) {
  return aUpdate->action == SDEMP_ACTION_CREATE || aUpdate->action == SDEMP_ACTION_DESTROY;
}

// A modify that replaces a binary value whole (offset 0, length all) and tells of no kind of change
// (param_dw3), which its readers would act on.
bool ReplacesWholeValue(const SdempData* aUpdate) {
  return aUpdate->data_type == SDEMP_DATA_TYPE_BINARY && aUpdate->action == SDEMP_ACTION_MODIFY &&
         aUpdate->param_dw == 0 && aUpdate->param_dw2 == 0xFFFFFFFFu && aUpdate->param_dw3 == 0;
}

}  // namespace

// Nodes come from the pool, so the state of the queue is set anew. Linking comes before the index
// entry, whose key is the full path under the parent.
void CDempResourceForPeer::Init(CDempTreeForPeer* aTree, CDempResourceForPeer* aParent, const std::string& aName) {
  Link(aParent, aName);
  m_tree = aTree;
  m_updates.clear();
  m_buffered = 0;
  m_limit = kDefaultBufferLimit;
  m_waitKeyFrame = false;
  m_bufferFullTick = 0;
  aTree->Index().Set(GetFullPath(), this);
}

// Bit 0 of param_dw marks a key frame in a video modify: 5 gives 1, while 4 gives 0.
uint32_t CDempResourceForPeer::IsKeyFrame(const SdempData* aUpdate) {
  if (aUpdate->data_type == SDEMP_DATA_TYPE_VIDEO && aUpdate->action == SDEMP_ACTION_MODIFY && aUpdate->param_dw)
    return aUpdate->param_dw & 1;
  return 0;
}

// Finds or makes the parent folders but makes the last component without looking for it, so the
// caller must know that the path has no node yet. For "/a/b/c" it looks up "/a" and "/a/b",
// creates those that are missing and then adds "c".
CDempResourceForPeer* CDempResourceForPeer::CreatePath(const std::string& aPath) {
  RT_ASSERTE_RETURN(!aPath.empty() && aPath[0] == '/', nullptr);
  auto* current = static_cast<CDempResourceForPeer*>(GetRoot());
  if (aPath == "/") return current;
  size_t start = 1;
  for (size_t slash = aPath.find('/', start); slash != std::string::npos; slash = aPath.find('/', start)) {
    // The index holds every node, so no sibling list is scanned.
    CDempResourceForPeer* child = m_tree->Find(aPath.substr(0, slash));
    if (!child) {
      child = m_tree->Pool().Get();
      RT_ASSERTE_RETURN(child, nullptr);
      child->Init(m_tree, current, aPath.substr(start, slash - start));
    }
    current = child;
    start = slash + 1;
  }
  CDempResourceForPeer* node = m_tree->Pool().Get();
  node->Init(m_tree, current, aPath.substr(start));
  return node;
}

// Moves aAt on to the next update, so a caller's loop must not advance it again. The length is
// read first because the erase may release the update.
void CDempResourceForPeer::DropOne(std::list<SdempDataPtr>::iterator& aAt) {
  const uint32_t bytes = (*aAt)->GetBlockLength();
  m_buffered -= bytes;
  m_tree->OnDropped(bytes);
  if (CDempPeer* peer = m_tree->GetPeer()) peer->OnUpdateUnqueued();
  aAt = m_updates.erase(aAt);
}

void CDempResourceForPeer::DropReplacedValues(const SdempData* aUpdate) {
  // Only what waits since the last create or destroy: those stay, and what came before them too.
  auto from = m_updates.end();
  while (from != m_updates.begin() && !IsCreateOrDestroy(std::prev(from)->Get())) --from;
  for (auto at = from; at != m_updates.end();) {
    // Partial modifies go too, since the new value overwrites them. Those of another uid, or with
    // a kind of change in param_dw3, stay: of a queued create and two plain modifies by the same
    // uid, only the create is left.
    if ((*at)->action == SDEMP_ACTION_MODIFY && (*at)->param_dw3 == 0 && (*at)->uid == aUpdate->uid)
      DropOne(at);
    else
      ++at;
  }
}

// Mode 1 keeps only creates and destroys. Mode 0 also keeps video fragments at the head of the
// queue with an index above 1, the rest of a frame whose first fragment has already left. Any
// other mode drops everything. With fragments 2/3, 3/3, 1/3, 2/3 queued, mode 0 keeps the first
// two and drops the others.
void CDempResourceForPeer::DropUpdates(int aMode) {
  bool keepFragments = true;
  for (auto at = m_updates.begin(); at != m_updates.end();) {
    SdempData* update = at->Get();
    bool keep = false;
    if (aMode == 1) {
      keep = IsCreateOrDestroy(update);
    } else if (aMode == 0) {
      if (IsCreateOrDestroy(update)) {
        keep = true;
      } else if (keepFragments && update->data_type == SDEMP_DATA_TYPE_VIDEO && update->action == SDEMP_ACTION_MODIFY) {
        uint16_t count = 0;
        uint16_t index = 0;
        const bool fragment = (update->param_dw3 & SDEMP_UPDATE_FRAGMENT_BIT) != 0;
        if (fragment && !ReadFragmentHead(update, count, index)) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
        if (fragment && index > count) RtLogAssertFailed(__FILE__, __LINE__, "tmp[3] <= tmp[2]");
        if (fragment && index > 1)
          keep = true;
        else
          keepFragments = false;
      }
    }
    if (keep)
      ++at;
    else
      DropOne(at);
  }
}

// Returns 1 when the update was queued and 0 when it was refused. Useless updates are dropped
// before the limit is checked, so that they do not count against it.
int CDempResourceForPeer::Add(SdempData* aUpdate) {
  RT_ASSERTE_RETURN(aUpdate, 0);
  CDempPeer* peer = m_tree->GetPeer();
  if (IsKeyFrame(aUpdate)) {
    bool counts = true;
    if (aUpdate->param_dw3 & SDEMP_UPDATE_FRAGMENT_BIT) {
      RT_ASSERTE(aUpdate->param_dw3 & SDEMP_UPDATE_KEY_FRAME_BIT);
      uint16_t count = 0;
      uint16_t index = 0;
      if (!ReadFragmentHead(aUpdate, count, index)) RtLogAssertFailed(__FILE__, __LINE__, "!ret");
      // Only the first fragment of a key frame clears the queue; doing it again on the second
      // would throw away the first one of the same frame.
      counts = index == 1;
    }
    if (counts) DropUpdates(0);
  }
  const uint8_t type = aUpdate->data_type;
  if (type == SDEMP_DATA_TYPE_LIST || type == SDEMP_DATA_TYPE_VIDEO || type == SDEMP_DATA_TYPE_AUDIO ||
      type == SDEMP_DATA_TYPE_STREAM) {
    // A create or destroy makes the content queued before it pointless. For audio, 45 waiting
    // updates are the ceiling: the next one drops the backlog apart from creates and destroys,
    // then is queued itself.
    if (IsCreateOrDestroy(aUpdate))
      DropUpdates(1);
    else if (type == SDEMP_DATA_TYPE_AUDIO && m_updates.size() >= kMaxQueuedAudio)
      DropUpdates(1);
  }
  if (ReplacesWholeValue(aUpdate)) DropReplacedValues(aUpdate);
  const uint32_t length = aUpdate->GetBlockLength();
  // The sum is made in 64 bits so that it cannot wrap round to a value below the limit.
  if (type == SDEMP_DATA_TYPE_VIDEO && static_cast<uint64_t>(m_buffered) + length >= m_limit) {
    const uint32_t now = GetTickCountMs();
    // Within 2000 ms of the last overflow nothing is dropped or notified again, and the update is
    // queued even above the limit.
    if (!(m_bufferFullTick != 0 && TickDiff(m_bufferFullTick, now) < static_cast<int32_t>(kBufferFullQuietMs))) {
      RT_LOG_WARN("[Sdemp]" << "CDempResourceForPeer::Add, BufferFull, clear and notify, (conf_id,path)="
                            << (peer ? peer->GetConfId() : std::string()) << ", " << GetFullPath() << ","
                            << (m_buffered + length) << " this=" << static_cast<void*>(this));
      m_waitKeyFrame = true;
      DropUpdates(0);
      // Tick 0 means that no overflow has happened yet, so a real reading of 0 is stored as 1.
      m_bufferFullTick = now ? now : 1;
      if (peer && peer->GetConf()) peer->GetConf()->OnBufferFull(GetFullPath());
      // An update as large as the limit would not fit even an empty queue, so it goes on to be
      // queued; a smaller one is refused.
      if (length < m_limit) return 0;
    }
  }
  m_updates.emplace_back(aUpdate);
  m_buffered += length;
  m_tree->OnQueued(length);
  if (peer) peer->OnUpdateQueued();
  // Updates waiting below a destroyed node have lost their target, so the children go together
  // with their queues.
  if (aUpdate->action == SDEMP_ACTION_DESTROY) ClearChildren();
  if (m_buffered > kResourceLogEveryBytes)
    RT_LOG_WARN("[Sdemp]" << "res buffer accumulate, confid=" << (peer ? peer->GetConfId() : std::string())
                          << ", path=" << GetFullPath() << ", uid=" << aUpdate->uid << ", bufsize=" << m_buffered
                          << " this=" << static_cast<void*>(this));
  return 1;
}

// Takes the node's own updates before looking at its children, so a parent's create goes out ahead
// of what lies below it. Returns true after one node has been emptied and false when the subtree
// has nothing left to send.
bool CDempResourceForPeer::GetSendData(SdempDataList& aList, uint16_t& aTimeStamp, uint8_t& aBufferType) {
  aBufferType = PEER_BUFFER_OTHER_TYPE;
  if (!m_updates.empty()) {
    CDempPeer* peer = m_tree->GetPeer();
    uint32_t bytes = 0;
    bool stamped = false;
    for (SdempDataPtr& update : m_updates) {
      if (update->path != GetFullPath()) RtLogAssertFailed(__FILE__, __LINE__, "(*itor)->path == GetFullPath()");
      // The first update with a nonzero low half of its in value gives the time stamp: 0, 0x10005
      // and 7 in turn give 5. If there is none, aTimeStamp is left as the caller set it.
      if (!stamped && (update->in & 0xFFFF) != 0) {
        aTimeStamp = static_cast<uint16_t>(update->in & 0xFFFF);
        stamped = true;
      }
      // The last update matching one of these cases decides the buffer type of the whole batch.
      if (update->action == SDEMP_ACTION_MODIFY && update->data_type == SDEMP_DATA_TYPE_AUDIO)
        aBufferType = PEER_BUFFER_AUDIO_TYPE;
      else if (update->data_type == SDEMP_DATA_TYPE_DOC_SHARE && update->action == SDEMP_ACTION_DOC_SHARE_DATA)
        aBufferType = PEER_BUFFER_DOC_TYPE;
      else if (update->action == SDEMP_ACTION_MODIFY && update->data_type == SDEMP_DATA_TYPE_VIDEO)
        aBufferType = PEER_BUFFER_VEDIO_TYPE;
      bytes += update->GetBlockLength();
      if (peer) peer->OnUpdateUnqueued();
      aList.push_back(update);
    }
    m_updates.clear();
    m_buffered -= bytes;
    m_tree->OnTaken(bytes);
    return true;
  }
  auto* child = static_cast<CDempResourceForPeer*>(GetFirstChild());
  while (child) {
    // Read before the child can go back to the pool, which ends its link to the next one.
    auto* next = static_cast<CDempResourceForPeer*>(child->GetNextSibling());
    // A child that still has children is searched instead. If that yields nothing, it has become
    // an empty leaf and is given back when the walk comes round again.
    if (child->m_updates.empty() && !child->GetFirstChild()) {
      child->Clear();
      m_tree->Pool().Put(child);
    } else if (child->GetSendData(aList, aTimeStamp, aBufferType)) {
      return true;
    }
    // Past the last child the walk starts again from the first, until no child is left.
    child = next ? next : static_cast<CDempResourceForPeer*>(GetFirstChild());
  }
  return false;
}

void CDempResourceForPeer::Clear() {
  // The index entry goes first, while the node still has the full path it was entered under.
  m_tree->Index().Erase(GetFullPath(), this);
  // Dropping one by one gives the bytes and the update count back to the tree and the peer, which
  // resetting m_buffered alone would not do.
  for (auto at = m_updates.begin(); at != m_updates.end();) DropOne(at);
  CDempResource::Clear();
  m_buffered = 0;
  m_limit = kDefaultBufferLimit;
  m_waitKeyFrame = false;
  m_bufferFullTick = 0;
}

void CDempResourceForPeer::ClearChildren() {
  // The first child is asked for anew each time, so the loop ends only because Clear unlinks the
  // child from this node.
  while (auto* child = static_cast<CDempResourceForPeer*>(GetFirstChild())) {
    child->Clear();
    m_tree->Pool().Put(child);
  }
}
