#pragma once

#include <cstdint>

#include "TBVideo/src/AvModule/AvModuleTypes.h"
#include "TBVideo/src/AvModule/IAvModuleSink.h"

// The video engine: capture channels that encode the camera's pictures, and play channels that
// decode received video. The audio operations are placeholders of an engine without audio.
class IAvModule {
public:
    virtual ~IAvModule() = default;

    virtual void SetSink(IAvModuleSink* sink) = 0;
    virtual void Prepare() = 0;  // nothing to prepare
    virtual bool ConfigureVideoSource(_VideoSrcConfigure source) = 0;
    virtual bool InputCaptureVideoData(const std::uint8_t* data, std::int32_t length) = 0;
    virtual bool StartVideoCapture(const _CapVideoConfigure* config) = 0;
    virtual std::int32_t UpdateEncodeParam(std::int32_t unused, const _CapVideoConfigure* config) = 0;
    virtual void InputPeerStatistics(std::int32_t channelId, const _PeerStatistics* statistics) = 0;
    virtual void StopVideoCapture(std::int32_t channelId) = 0;  // -1: every channel
    virtual bool IsAudioCaptureAvailable() = 0;
    virtual bool IsAudioPlayAvailable() = 0;
    virtual void ConfigureAudio() = 0;
    virtual bool CreatePlayChannel(std::int32_t a, std::int32_t b, std::int32_t streamType, std::int32_t codecType,
                                   std::int32_t* playChannelId, bool c) = 0;
    virtual void SetPlayWindow(std::int32_t playChannelId, AvWindow window, std::int32_t b, std::int32_t c) = 0;
    virtual bool InputPlayVideoData(std::int32_t playChannelId, const std::uint8_t* data, std::int32_t length,
                                    std::int32_t x, std::int32_t y) = 0;
    virtual void DestroyPlayChannel(std::int32_t playChannelId) = 0;
    virtual bool StartAudioCapture() = 0;
    virtual bool IsAudioCaptureRunning() = 0;
    virtual bool StopAudioCapture() = 0;
    virtual bool StartAudioPlay() = 0;
    virtual void StopAudioPlay() = 0;
    virtual void ForwardAudioCaptureData(const std::uint8_t* data, std::int32_t length) = 0;
    virtual const char* ForwardAvModuleLog(const char* line) = 0;
};

// Creates an engine reporting to sink into *module; false, doing nothing, when *module already
// holds one.
bool CreateAvModule(IAvModuleSink* sink, std::int32_t unused, IAvModule** module);
// Destroys an engine made by CreateAvModule; null is ignored.
void ReleaseAvModule(IAvModule* module);
