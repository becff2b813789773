#pragma once
// The records clients write of the meeting's roles, as the server's side reads them: a
// participant's roster record and the host record, each with the writer the relay names.

#include <cstdint>
#include <string>

#include "platform/sdemp/SdempData.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/SdempTestSupport.h"

namespace meeting_records {

inline std::string SeqIdOf(uint16_t aUid) {
  char id[3] = {};
  EncodeUid(aUid, id, sizeof id);
  return id;
}

inline std::string LittleEndian(uint32_t aValue, size_t aWidth) {
  std::string bytes;
  for (size_t i = 0; i < aWidth; ++i) bytes += char((aValue >> (8 * i)) & 0xFF);
  return bytes;
}

// The head of a roster record (version 5, type 1): uid, client type, weight and status, whose
// bit 0x1 marks the host.
inline std::string RosterRecord(uint16_t aUid, uint32_t aStatus) {
  return char(5) + LittleEndian(1, 2) + LittleEndian(aUid, 2) + LittleEndian(1, 2) + char(0) +
         LittleEndian(aStatus, 4);
}

// "/MeetingMgr/Host" naming the participant by its sequence id.
inline std::string HostRecord(uint16_t aUid) { return SeqIdOf(aUid) + std::string(1, '\0'); }

inline std::string RosterPath(uint16_t aUid) { return "/roster/" + SeqIdOf(aUid); }

// A binary update of the path, its writer named as the relay names it.
inline SdempDataPtr Written(uint16_t aWriter, uint8_t aAction, const std::string& aPath, const std::string& aBlock = {}) {
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, aAction, aPath, aBlock);
  if (aWriter) update->uid = SeqIdOf(aWriter);
  return update;
}

}  // namespace meeting_records
