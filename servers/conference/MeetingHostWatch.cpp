#include "servers/conference/MeetingHostWatch.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/network/RtLog.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempPathNames.h"
#include "platform/sdemp/SdempUid.h"

namespace meeting_host_watch {

// A roster record: version byte and type, then the uid (two bytes), the client type (two bytes),
// the weight (one byte) and the status (four bytes, little-endian), whose lowest bit marks the host.
constexpr size_t kRecordUidAt = 3, kRecordStatusAt = 8;
constexpr uint32_t kHostStatus = 0x1;

uint32_t LittleEndianAt(const std::string& aBytes, size_t aAt, size_t aWidth) {
  uint32_t value = 0;
  for (size_t i = 0; i < aWidth; ++i) value |= uint32_t(uint8_t(aBytes[aAt + i])) << (8 * i);
  return value;
}

constexpr std::string_view kRoleFolder = "MeetingMgr";
constexpr std::string_view kRoles[] = {"Host", "Presenter", "ASSponsor"};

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

bool MeetingHostWatch::MayNameRole(uint16_t aWriter) const {
  return aWriter != 0 && (IsHost(aWriter) || !HasReachableHost());
}

bool MeetingHostWatch::IsRolePath(std::string_view aPath) {
  using namespace meeting_host_watch;
  // Every update passes here, audio packets and video frames too: a path whose first name (what
  // follows the leading separators) does not begin with "MeetingMgr" is told apart without being
  // split.
  const size_t first = aPath.find_first_not_of("/\\");
  if (first == std::string_view::npos || !aPath.substr(first).starts_with(kRoleFolder)) return false;
  const std::vector<std::string> names = SdempPathNames(aPath);
  for (const std::string_view role : kRoles)
    if (SdempNamesOfResource(names, kRoleFolder, role)) return true;
  return false;
}

void MeetingHostWatch::OnUpdate(const SdempData& aUpdate) {
  using namespace meeting_host_watch;
  const uint16_t writer = WriterOf(aUpdate);
  if (aUpdate.data_type != SDEMP_DATA_TYPE_BINARY) return;
  // By the names the clients read the path by: their own node of the roster, and "/MeetingMgr/Host"
  // or a longer name that begins with it.
  if (const std::optional<uint16_t> uid = SdempRosterRecordUid(aUpdate.path)) OnRosterRecord(aUpdate, *uid, writer);
  if (SdempNamesOfResource(SdempPathNames(aUpdate.path), "MeetingMgr", "Host")) OnHostRecord(aUpdate, writer);
}

void MeetingHostWatch::OnRosterRecord(const SdempData& aUpdate, uint16_t aUid, uint16_t aWriter) {
  using namespace meeting_host_watch;
  // A participant's record tells only of itself.
  if (aUid == 0 || aWriter != aUid) return;
  if (aUpdate.action == SDEMP_ACTION_DESTROY) {
    m_roster.erase(aUid);
    return;
  }
  if (!SetsValue(aUpdate.action)) return;
  const std::string record = RecordBytes(aUpdate);
  if (record.size() < kRecordStatusAt + 4 || LittleEndianAt(record, kRecordUidAt, 2) != aUid) return;
  m_roster.insert(aUid);
  // The host that handed the role on knows now that it no longer holds it.
  if (aUid == m_grantor && !(LittleEndianAt(record, kRecordStatusAt, 4) & kHostStatus)) m_grantor = 0;
}

void MeetingHostWatch::OnHostRecord(const SdempData& aUpdate, uint16_t aWriter) {
  using namespace meeting_host_watch;
  if (!SetsValue(aUpdate.action)) return;
  if (!MayNameRole(aWriter)) {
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
