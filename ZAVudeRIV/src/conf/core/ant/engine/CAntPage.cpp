/*
 * Keeps a page's annotation records in drawing order and applies local and received changes to
 * them. AddAnt, UpdateAnt and AppendAnt take local changes, pass them to the network object and
 * store a clone. HandleAddAnt, ModifyAnt and HandleAppendAnt take received bytes, check them,
 * change the list and then raise the sink's event. Stored records are shared and const, so a
 * change puts a new record in the list instead of editing the old one. BeginClear and EndClear
 * bracket a stretch in which deletion events are held back.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntPage.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntLog.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntNetwork.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"

namespace {

// AddAnt refuses once the counter reaches this value, so the counter never overflows and no local
// stroke gets this number.
constexpr int32_t kLastStrokeId = std::numeric_limits<int32_t>::max();

uint64_t ObjectKey(uint16_t aOwner, int32_t aStrokeId) {
  // Must match CAntObjPdu::GetKey. The uint32_t cast keeps a negative stroke id from spreading
  // into the owner bits. Owner 2 with stroke 5 gives 0x200000005.
  return static_cast<uint32_t>(aStrokeId) | (static_cast<uint64_t>(aOwner) << 32);
}

}  // namespace

CAntPage::CAntPage(int32_t aPageId, ITbAntSink* aSink, CAntNetwork* aNetwork, ITBAntBusiness* aBusiness)
    : m_nPageId(aPageId), m_pSink(aSink), m_pNetwork(aNetwork), m_pBusiness(aBusiness) {}

// Background files are deleted outright, while placed pictures go through RemoveOwnFile because
// one may still be the user's own file.
CAntPage::~CAntPage() {
  for (const auto& [step, path] : m_bgPics) {
    std::remove(path.c_str());
  }
  for (const auto& [key, picture] : m_wbPics) {
    RemoveOwnFile(*picture);
  }
}

std::unique_ptr<CAntObjPdu> CAntPage::ReadRecord(const char* aData, uint32_t aLength) {
  if (aData == nullptr || aLength < sizeof(int32_t)) return nullptr;
  int32_t kind = 0;
  // Copied out because the data need not be aligned for an int32_t.
  std::memcpy(&kind, aData, sizeof kind);
  std::unique_ptr<CAntObjPdu> record = CAntObjPdu::CreateForKind(kind);
  if (!record) return nullptr;
  // Starts again at the first byte, since SerializeFromArchive reads the kind itself.
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(aData)), aLength, false);
  if (record->SerializeFromArchive(archive) != 1) {
    ANT_LOG_ERROR("CAntPage::ReadRecord, record refused, kind=" << kind << ",length=" << aLength);
    return nullptr;
  }
  return record;
}

bool CAntPage::FiledUnderItsAuthor(const CAntPathInfo& aPath, const CAntObjPdu& aRecord) {
  if (aRecord.GetOwner() == static_cast<uint16_t>(aPath.nOwner) && aRecord.GetId() == aPath.nObjectId) return true;
  ANT_LOG_ERROR("CAntPage, record under another author's path refused, owner=" << aRecord.GetOwner() << ",path owner="
                                                                                << aPath.nOwner);
  return false;
}

bool CAntPage::DrawnBefore(const CAntObjPdu& aFirst, const CAntObjPdu& aSecond) {
  if (aFirst.GetTime() != aSecond.GetTime()) return aFirst.GetTime() < aSecond.GetTime();
  return aFirst.GetKey() < aSecond.GetKey();
}

std::unique_ptr<CAntObjPdu> CAntPage::Duplicate(const CAntObjPdu& aRecord) {
  // Texts carry more than the base record; Clone keeps them but not the carried fields.
  if (typeid(aRecord) == typeid(CAntObjPdu)) return std::make_unique<CAntObjPdu>(aRecord);
  return aRecord.Clone();
}

int CAntPage::InsertAnt(std::shared_ptr<const CAntObjPdu> aRecord) {
  if (!aRecord) return -1;
  size_t index = 0;
  // Skips every record that does not come after the new one. With times 10, 20 and 30, a record of
  // time 20 and a higher key than the stored 20 lands at index 2.
  while (index < m_objects.size() && !DrawnBefore(*aRecord, *m_objects[index])) {
    ++index;
  }
  m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(index), std::move(aRecord));
  return static_cast<int>(index);
}

int CAntPage::IndexOf(uint64_t aKey) const {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i]->GetKey() == aKey) return static_cast<int>(i);
  }
  return -1;
}

int CAntPage::ReplaceAnt(std::shared_ptr<const CAntObjPdu> aRecord) {
  // An unknown key is turned down here, so a replacement never adds a record.
  if (!aRecord || IndexOf(aRecord->GetKey()) < 0) return -1;
  // Removed and inserted anew because a changed time may move the record to another place in the
  // order.
  RemoveAnt(aRecord->GetKey());
  return InsertAnt(std::move(aRecord));
}

void CAntPage::RemoveAnt(uint64_t aKey) {
  const int index = IndexOf(aKey);
  if (index >= 0) m_objects.erase(m_objects.begin() + index);
}

// The pointer belongs to the page and may dangle once that record is replaced or removed.
const CAntObjPdu* CAntPage::FindAnt(uint16_t aOwner, int32_t aStrokeId) const {
  const int index = IndexOf(ObjectKey(aOwner, aStrokeId));
  return index < 0 ? nullptr : m_objects[static_cast<size_t>(index)].get();
}

const CAntObjPdu* CAntPage::GetAnt(uint32_t aIndex) const {
  return aIndex < m_objects.size() ? m_objects[aIndex].get() : nullptr;
}

// The stroke number is always the page's own; the id in aRecord is overwritten in the clone.
// Returns 1 only when the numbers have run out.
int CAntPage::AddAnt(int32_t aModule, int32_t aDocId, const CAntObjPdu& aRecord, bool aRemote) {
  if (aRemote) return 0;
  if (m_nNextStrokeId == kLastStrokeId) {
    ANT_LOG_ERROR("CAntPage::AddAnt, no stroke number left on page " << m_nPageId);
    return 1;
  }
  std::unique_ptr<CAntObjPdu> record = aRecord.Clone();
  record->SetId(m_nNextStrokeId++);
  if (m_pNetwork) {
    // Must come before InsertAnt, which takes the record and leaves this pointer null.
    m_pNetwork->HandleFromAnnotationPdu(aModule, CAntNetwork::kObjectAdd, aDocId, m_nPageId, *record);
  }
  InsertAnt(std::move(record));
  return 0;
}

// The counter moves past the received number before the data is read, so local strokes continue
// above it: with 4 next, a received 9 makes 10 next, and a received 3 changes nothing. Returns 1
// when the record cannot be read or does not match its path.
int CAntPage::HandleAddAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength, bool aRemote) {
  if (!aRemote || aPath.nOperation != CAntNetwork::kObjectAdd) return 0;
  // A peer's number may be any; the next one is counted only while there is one after it.
  if (aPath.nObjectId >= m_nNextStrokeId && aPath.nObjectId < kLastStrokeId) m_nNextStrokeId = aPath.nObjectId + 1;
  std::unique_ptr<CAntObjPdu> record = ReadRecord(aData, aLength);
  if (!record || !FiledUnderItsAuthor(aPath, *record)) return 1;
  ANT_LOG_INFO("receive the object type is = " << record->GetType());
  // This reference keeps the record alive for the sink call, whatever happens to the list
  // meanwhile.
  const std::shared_ptr<const CAntObjPdu> added = std::move(record);
  InsertAnt(added);
  if (m_pSink) m_pSink->TbAntSink_OnAntStrokeAdd(aPath.nModuleType, aPath.nDocId, m_nPageId, *added);
  return 0;
}

int CAntPage::ModifyAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength, bool aRemote) {
  if (!aRemote || aPath.nOperation != CAntNetwork::kObjectModify) return 0;
  std::unique_ptr<CAntObjPdu> record = ReadRecord(aData, aLength);
  if (!record || !FiledUnderItsAuthor(aPath, *record)) return 1;
  ANT_LOG_INFO("CAntPage::ModifyAnt()-receive the object type is = " << record->GetType());
  const std::shared_ptr<const CAntObjPdu> modified = std::move(record);
  // A change to an object the page does not hold is ignored without an event and is not an error.
  if (ReplaceAnt(modified) < 0) return 0;
  if (m_pSink) m_pSink->TbAntSink_OnAntStrokeModify(aPath.nModuleType, aPath.nDocId, m_nPageId, *modified);
  return 0;
}

int CAntPage::UpdateAnt(int32_t aModule, int32_t aDocId, const CAntObjPdu& aRecord, bool aRemote) {
  if (aRemote) return 0;
  if (m_pNetwork) m_pNetwork->HandleFromAnnotationPdu(aModule, CAntNetwork::kObjectModify, aDocId, m_nPageId, aRecord);
  // The page stores its own clone, so later edits to aRecord do not reach the list.
  ReplaceAnt(aRecord.Clone());
  return 0;
}

int CAntPage::AppendAnt(int32_t aModule, int32_t aDocId, const CAntObjPdu& aRecord, bool aRemote) {
  if (aRemote) return 0;
  const CAntObjPdu* stored = FindAnt(aRecord.GetOwner(), aRecord.GetId());
  if (stored == nullptr) return 0;
  if (stored->GetPoints().size() < aRecord.GetPoints().size()) {
    // Only the points the stored copy lacks travel.
    const std::unique_ptr<CAntObjPdu> grown = Duplicate(*stored);
    // With 10 points stored and 13 given, the sent count is 10 and the list holds all 13, which
    // marks the last three as new.
    grown->SetSentCount(static_cast<int32_t>(stored->GetPoints().size()));
    grown->SetPoints(aRecord.GetPoints());
    if (m_pNetwork) m_pNetwork->HandleFromAnnotationPdu(aModule, CAntNetwork::kObjectAppend, aDocId, m_nPageId, *grown);
  }
  // Runs even when no point was added, so other changed fields are stored too. It can free the
  // record behind stored, which must not be used afterwards.
  ReplaceAnt(aRecord.Clone());
  return 0;
}

// The data is bare point groups with no record header; the path alone names the stroke. An unknown
// stroke, or a kind that cannot grow, is ignored with 0.
int CAntPage::HandleAppendAnt(const CAntPathInfo& aPath, const char* aData, uint32_t aLength, bool aRemote) {
  if (!aRemote || aPath.nOperation != CAntNetwork::kObjectAppend || aData == nullptr) return 0;
  const int index = IndexOf(ObjectKey(static_cast<uint16_t>(aPath.nOwner), aPath.nObjectId));
  if (index < 0 || !CAntObjPdu::IsAppendableKind(m_objects[size_t(index)]->GetType())) return 0;
  const CAntObjPdu& stored = *m_objects[size_t(index)];
  // A stroke grows no longer than a stroke may be, whatever a peer appends.
  const uint32_t groups = aLength / CAntObjPdu::kPointBytes;
  if (stored.GetPoints().size() + groups > CAntObjPdu::kMaxPoints) {
    ANT_LOG_ERROR("CAntPage::HandleAppendAnt, too many points, count=" << stored.GetPoints().size() + groups);
    return 1;
  }
  std::unique_ptr<CAntObjPdu> grown = Duplicate(stored);
  for (uint32_t i = 0; i < groups; ++i) {
    CPointTrack point;
    std::memcpy(&point.x, aData + i * CAntObjPdu::kPointBytes, 4);
    std::memcpy(&point.y, aData + i * CAntObjPdu::kPointBytes + 4, 4);
    std::memcpy(&point.extra, aData + i * CAntObjPdu::kPointBytes + 8, 4);
    grown->GetPoints().push_back(point);
  }
  const std::shared_ptr<const CAntObjPdu> modified = std::move(grown);
  // Replaced in place, since time and key are unchanged and the order still holds. The reference
  // stored may dangle from here on.
  m_objects[size_t(index)] = modified;
  if (m_pSink) m_pSink->TbAntSink_OnAntStrokeModify(aPath.nModuleType, aPath.nDocId, m_nPageId, *modified);
  return 0;
}

int CAntPage::DelAnt(const CAntPathInfo& aPath, bool aRemote) {
  (void)aRemote;
  const int index = IndexOf(ObjectKey(static_cast<uint16_t>(aPath.nOwner), aPath.nObjectId));
  if (index < 0) return 0;
  // Held so that the sink can still be given the record after it has left the list.
  const std::shared_ptr<const CAntObjPdu> copy = m_objects[size_t(index)];
  RemoveAnt(copy->GetKey());
  if (m_pSink && !m_bClearing) m_pSink->TbAntSink_OnAntStrokeDel(aPath.nModuleType, aPath.nDocId, m_nPageId, *copy);
  return 0;
}

// Removes one owner's pointer arrows, reporting each to the sink and writing each deletion to the
// network.
int CAntPage::DelArrowAnt(int32_t aModule, int32_t aDocId, uint16_t aOwner) {
  for (size_t i = 0; i < m_objects.size();) {
    if (m_objects[i]->GetOwner() != aOwner || m_objects[i]->GetType() != CAntObjPdu::kPointerArrow) {
      ++i;
      continue;
    }
    // The move leaves a null entry behind, so the erase has to follow before anything else looks
    // at the list. The index then stays put, because the next record slides into this slot.
    const std::shared_ptr<const CAntObjPdu> copy = std::move(m_objects[i]);
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_pSink && !m_bClearing) m_pSink->TbAntSink_OnAntStrokeDel(aModule, aDocId, m_nPageId, *copy);
    if (m_pNetwork) m_pNetwork->HandleFromAnnotationPdu(aModule, CAntNetwork::kObjectDelete, aDocId, m_nPageId, *copy);
  }
  return 0;
}

// Takes records from the back, so none have to shift. Each is off the list before the network or
// sink hears of it, and a remote clear writes nothing to the network.
int CAntPage::ClearAllAnt(int32_t aModule, int32_t aDocId, bool aRemote) {
  while (!m_objects.empty()) {
    const std::shared_ptr<const CAntObjPdu> last = std::move(m_objects.back());
    m_objects.pop_back();
    if (!aRemote && m_pNetwork) {
      m_pNetwork->HandleFromAnnotationPdu(aModule, CAntNetwork::kObjectDelete, aDocId, m_nPageId, *last);
    }
    if (m_pSink && !m_bClearing) m_pSink->TbAntSink_OnAntStrokeDel(aModule, aDocId, m_nPageId, *last);
  }
  return 0;
}

// With aDelete the records go at once, with no event and no network write. Until EndClear,
// deletions raise no sink event, while additions and changes still do.
int CAntPage::BeginClear(bool aDelete) {
  m_bClearing = true;
  if (aDelete) m_objects.clear();
  return 0;
}

int CAntPage::EndClear() {
  // The flag is not counted, so one EndClear ends the quiet stretch however many BeginClear calls
  // came before.
  m_bClearing = false;
  return 0;
}
