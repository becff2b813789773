#pragma once
// What the video engine's callbacks become for the glue: encoded own frames (capture thread),
// received bitrates (statistics threads) and decoded pictures (player threads).
#include <cstdint>

#include "TBVideo/src/AvModule/AvModuleTypes.h"

class VideoSessionDelegate {
 public:
  virtual ~VideoSessionDelegate() = default;
  virtual void VideoSessionSink_caputreVideoConfig_KeyFrame_TimeStamp_Data_length(const _CapVideoConfigure* aConfig,
                                                                                 bool aKeyFrame, int32_t aTimeStamp,
                                                                                 const uint8_t* aData,
                                                                                 int32_t aLength) {}
  virtual void VideoSessionSink_videoPlayBackStatistics_Bitrate(int32_t aChannel, int32_t aKbps) {}
  virtual void OnAvDecodeData_DataLen_ChannelID_Width_Height(const uint8_t* aData, int32_t aLength,
                                                             const AvWindow& aWindow, int32_t aWidth,
                                                             int32_t aHeight) {}
};
