#pragma once
// One remote video in the multi-video context's lists: whose it is, of which kind, and whether
// the conference subscription for it is on.
#include <cstdint>
#include <string>

struct ConfVideoInfo {
  uint16_t uid = 0;
  int64_t channelID = 0;
  uint8_t byDevType = 0;
  uint64_t mediaDataType = 0;
  bool subscibe = false;
  std::string name;

  static ConfVideoInfo initUid_ChannelID_MediaType_DevType(uint16_t aUid, int64_t aChannel, uint64_t aMediaType,
                                                           uint8_t aDevType) {
    return ConfVideoInfo{aUid, aChannel, aDevType, aMediaType, false, {}};
  }
};
