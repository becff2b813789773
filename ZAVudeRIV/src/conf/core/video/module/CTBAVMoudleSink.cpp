/*
 * Passes captured video frames and decoded pictures on to the current owner, once null or empty
 * data has been dropped. Audio data and log lines go no further: those two callbacks write just
 * their own name to the console.
 */
#include "ZAVudeRIV/src/conf/core/video/module/CTBAVMoudleSink.h"

#include <string>

#include "ZAVudeRIV/src/conf/core/video/module/VideoSessionDelegate.h"
#include "oskit/foundation/ConsoleLog.h"

void CTBAVMoudleSink::OnVideoCaptureData(const _CapVideoConfigure* aConfig, bool aKeyFrame, int32_t aTimeStamp,
                                         const uint8_t* aData, int32_t aLength) {
  if (!aData || aLength <= 0) return;
  // One load serves both the test and the call, so setOwner clearing the pointer in between cannot
  // turn the call into one on null.
  if (VideoSessionDelegate* owner = _owner.load())
    owner->VideoSessionSink_caputreVideoConfig_KeyFrame_TimeStamp_Data_length(aConfig, aKeyFrame, aTimeStamp, aData,
                                                                            aLength);
}

void CTBAVMoudleSink::OnAudioCaptureData(const uint8_t*, int32_t) {
  oskit::ConsoleLog::write(std::string("OnAudioCaptureData"));
}

const char* CTBAVMoudleSink::OnAvModuleLog(const char*) {
  oskit::ConsoleLog::write(std::string("OnAvModuleLog"));
  return nullptr;
}

void CTBAVMoudleSink::OnAvDecodeData(const uint8_t* aRgba, int32_t aLength, const AvWindow& aWindow, int32_t aWidth,
                                     int32_t aHeight) {
  if (!aRgba || aLength <= 0) return;
  if (VideoSessionDelegate* owner = _owner.load())
    owner->OnAvDecodeData_DataLen_ChannelID_Width_Height(aRgba, aLength, aWindow, aWidth, aHeight);
}
