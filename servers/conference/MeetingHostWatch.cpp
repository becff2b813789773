#include "servers/conference/MeetingHostWatch.h"

#include <string>

#include "platform/network/RtLog.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"

namespace meeting_host_watch {

constexpr const char* kRosterPrefix = "/roster/";
constexpr const char* kHostPrefix = "/MeetingMgr/Host";
// A roster record: version byte and type, then the uid (two bytes), the client type (two bytes),
// the weight (one byte) and the status (four bytes, little-endian), whose lowest bit marks the host.
constexpr size_t kRecordUidAt = 3, kRecordStatusAt = 8;
constexpr uint32_t kHostStatus = 0x1;

uint32_t LittleEndianAt(const std::string& aBytes, size_t aAt, size_t aWidth) {
  uint32_t value = 0;
  for (size_t i = 0; i < aWidth; ++i) value |= uint32_t(uint8_t(aBytes[aAt + i])) << (8 * i);
  return value;
}

bool SetsValue(uint8_t aAction) { return aAction == SDEMP_ACTION_CREATE || aAction == SDEMP_ACTION_MODIFY; }

std::string RecordBytes(const SdempData& aUpdate) {
  return aUpdate.param_bs ? aUpdate.param_bs->FlattenChained() : std::string();
}

}  // namespace meeting_host_watch

uint16_t MeetingHostWatch::WriterOf(const SdempData& aUpdate) {
  return aUpdate.uid.size() >= 2 ? DecodeUid(aUpdate.uid.c_str()) : 0;
}

bool MeetingHostWatch::IsHost(uint16_t aWriter) const {
  return aWriter != 0 && (aWriter == m_host || aWriter == m_grantor);
}

void MeetingHostWatch::OnUpdate(const SdempData& aUpdate) {
  using namespace meeting_host_watch;
  const uint16_t writer = WriterOf(aUpdate);
  if (aUpdate.data_type != SDEMP_DATA_TYPE_BINARY) return;
  if (aUpdate.path.rfind(kRosterPrefix, 0) == 0) OnRosterRecord(aUpdate, writer);
  if (aUpdate.path.rfind(kHostPrefix, 0) == 0) OnHostRecord(aUpdate, writer);
}

void MeetingHostWatch::OnRosterRecord(const SdempData& aUpdate, uint16_t aWriter) {
  using namespace meeting_host_watch;
  const std::string seqId = aUpdate.path.substr(std::char_traits<char>::length(kRosterPrefix));
  if (seqId.size() != 2) return;
  // A participant's record tells only of itself.
  const uint16_t uid = DecodeUid(seqId.c_str());
  if (uid == 0 || aWriter != uid) return;
  if (aUpdate.action == SDEMP_ACTION_DESTROY) {
    m_roster.erase(uid);
    return;
  }
  if (!SetsValue(aUpdate.action)) return;
  const std::string record = RecordBytes(aUpdate);
  if (record.size() < kRecordStatusAt + 4 || LittleEndianAt(record, kRecordUidAt, 2) != uid) return;
  m_roster.insert(uid);
  // The host that handed the role on knows now that it no longer holds it.
  if (uid == m_grantor && !(LittleEndianAt(record, kRecordStatusAt, 4) & kHostStatus)) m_grantor = 0;
}

void MeetingHostWatch::OnHostRecord(const SdempData& aUpdate, uint16_t aWriter) {
  using namespace meeting_host_watch;
  if (!SetsValue(aUpdate.action) || aWriter == 0) return;
  if (!IsHost(aWriter) && HasReachableHost()) {
    RT_LOG_ERROR("MeetingHostWatch, a host named without the right refused, writer=" << aWriter);
    return;
  }
  const std::string block = RecordBytes(aUpdate);
  const uint16_t host = block.size() >= 2 ? DecodeUid(block.c_str()) : 0;
  if (host == 0 || host == m_host) return;
  m_grantor = aWriter != host ? aWriter : 0;
  m_host = host;
  RT_LOG_INFO("MeetingHostWatch, host=" << m_host << ", named by " << aWriter);
}
