#pragma once
// The video kit's switches, set from the site's JSON text, and the bit set of what the own client
// is doing with video. Shared by the kit, its multi-video context and its network check.
#include <atomic>
#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfAutoAdjustBitrateConfig.h"

class VideoUIModuleConfig {
 public:
  static constexpr uint64_t kOperationSendingVideo = 0x1;
  static constexpr uint64_t kOperationReceiveRemoteVideo = 0x40;
  static constexpr uint64_t kOperationCreated = 0x80;
  static constexpr uint64_t kOperationHostVideoPoll = 0x400;

  // Reads the keys it knows as booleans and logs the others; always true.
  bool parsonJsonVideoConfigData(const std::string& aJsonText);
  // The bits of aRemove are cleared, then those of aAdd set.
  void modifySelfConfOperationWithAdd_WithRemove(uint64_t aAdd, uint64_t aRemove);

  bool isSupportMuiltVideos() const { return supportMuiltVideos; }
  bool isReceiveRemoteVideo() const { return confOperation() & kOperationReceiveRemoteVideo; }
  bool isHostVideoPoll() const { return confOperation() & kOperationHostVideoPoll; }
  // Changed from the capture thread (sending) and the main thread (polling): kept atomic.
  uint64_t confOperation() const { return _confOperation.load(); }

  bool supportMuiltVideos = true;
  bool showDisplayName = false;
  bool autoAdjustBitrate = false;
  bool monitorOriention = false;
  ConfAutoAdjustBitrateConfig confAutoAdjustBitrateConfig;

 private:
  std::atomic<uint64_t> _confOperation{kOperationReceiveRemoteVideo | kOperationCreated};
};
