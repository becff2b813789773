#pragma once
// The glue's receiver of the video engine's callbacks: hands them to its owner on the engine's
// thread. The owner is cleared before the owner goes.
#include <atomic>

#include "TBVideo/src/AvModule/IAvModuleSink.h"

class VideoSessionDelegate;

class CTBAVMoudleSink : public IAvModuleSink {
 public:
  explicit CTBAVMoudleSink(VideoSessionDelegate* aOwner = nullptr) : _owner(aOwner) {}

  void setOwner(VideoSessionDelegate* aOwner) { _owner = aOwner; }

  void OnVideoCaptureData(const _CapVideoConfigure* aConfig, bool aKeyFrame, int32_t aTimeStamp, const uint8_t* aData,
                          int32_t aLength) override;
  void OnVideoPlayStatistics(int32_t, int32_t) override {}
  void OnAudioCaptureData(const uint8_t* aData, int32_t aLength) override;
  const char* OnAvModuleLog(const char* aLine) override;
  void OnAvDecodeData(const uint8_t* aRgba, int32_t aLength, const AvWindow& aWindow, int32_t aWidth,
                      int32_t aHeight) override;

 private:
  std::atomic<VideoSessionDelegate*> _owner;
};
