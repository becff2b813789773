#pragma once
// The roster's record of one video channel of a participant: the published status bits and the
// bits of what this client did with the channel.
#include <cstdint>
#include <string>

class RosterVideoInfo {
 public:
  static constexpr uint64_t kStatusHasVideo = 0x20, kStatusVideoRequested = 0x200, kStatusVideoEnabled = 0x400,
                            kStatusHostSubscribed = 0x800;
  static constexpr uint64_t kOperatedRefuseData = 0x4, kOperatedAcceptedByHost = 0x10;

  RosterVideoInfo() = default;
  static RosterVideoInfo initWithUid_WithDeviceType_WithChannel_WithStatus_WithName(uint16_t aUid, uint8_t aDevType,
                                                                                    int64_t aChannel, uint64_t aStatus,
                                                                                    std::string aName);

  bool IsDevTypeUsb() const { return dev_type == 0; }
  bool IsDevTypeHikcard() const { return dev_type == 1; }
  bool IsDevTypeDualstream() const { return dev_type == 2; }
  bool HasVideo() const { return status & kStatusHasVideo; }
  bool IsVideoReq() const { return status & kStatusVideoRequested; }
  bool IsVideoEnabled() const { return status & kStatusVideoEnabled; }
  bool HasHostSubscribeVideo() const { return status & kStatusHostSubscribed; }
  bool IsVideoReqAcceptByHost() const { return dwOperated & kOperatedAcceptedByHost; }
  bool IsAcceptVideoData() const { return !(dwOperated & kOperatedRefuseData); }

  // The bits of the first argument are cleared, then those of the second set.
  void ModifyStatusAdd_Remove(uint64_t aClear, uint64_t aSet) { status = (status & ~aClear) | aSet; }
  void ModifyOperatedAdd_Remove(uint64_t aClear, uint64_t aSet) { dwOperated = (dwOperated & ~aClear) | aSet; }

  uint8_t dev_type = 0;
  uint8_t framerate = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t uid = 0;
  int64_t channel_id = 0;
  uint64_t status = 0;
  std::string name;
  uint64_t dwOperated = 0;
};
