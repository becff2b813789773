#pragma once

#include <cstdint>

#include "TBVideo/src/AvModule/AvModuleTypes.h"

// What the video engine reports to its owner. Called from the engine's threads (capture,
// multiplexer output, player, statistics), so an implementation must be safe from several threads.
class IAvModuleSink {
public:
    virtual ~IAvModuleSink() = default;

    // One encoded H.264 frame (Annex B), or one 188-byte transport packet for a transport-stream
    // channel (keyFrame false, timeStamp 0).
    virtual void OnVideoCaptureData(const _CapVideoConfigure* config, bool keyFrame, std::int32_t timeStamp,
                                    const std::uint8_t* data, std::int32_t length) {}
    // Once a second per play channel: what it received in the last second.
    virtual void OnVideoPlayStatistics(std::int32_t playChannelId, std::int32_t kbps) {}
    virtual void OnAudioCaptureData(const std::uint8_t* data, std::int32_t length) {}
    virtual const char* OnAvModuleLog(const char* line) { return nullptr; }
    // One decoded picture, RGBA, for the window its play channel was given.
    virtual void OnAvDecodeData(const std::uint8_t* rgba, std::int32_t length, const AvWindow& window,
                                std::int32_t width, std::int32_t height) {}
};
