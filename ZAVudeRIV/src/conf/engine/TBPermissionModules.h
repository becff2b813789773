#pragma once

#include <cstdint>

// Module bits of the meeting's permission entries that the business object reads.
struct TBPermissionModules {
  static constexpr uint64_t kMcAudio = 0x800;
  static constexpr uint64_t kFileTransfer = 0x40000;
  static constexpr uint64_t kHasClientMeetingRecord = 0x4000000;
  static constexpr uint64_t kConfStatusMgr = 0x10000000000000;
  static constexpr uint64_t kVideoBroadcastNumber = 0x40000000000;
  static constexpr uint64_t kAudioNumber = 0x400000000000;
};
