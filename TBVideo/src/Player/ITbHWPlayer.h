#pragma once

#include <cstdint>

struct PlayChannelConfig;

// A player of one play channel: takes received video data and hands decoded RGBA pictures to the
// engine's sink together with the channel's window.
class ITbHWPlayer {
public:
    static constexpr std::int32_t kStateRunning = 1;
    static constexpr std::int32_t kStateStopped = 3;

    virtual ~ITbHWPlayer() = default;

    virtual bool Init(const PlayChannelConfig* config) = 0;
    virtual bool SetWindow(const PlayChannelConfig* config) = 0;
    // 1 starts the player thread, 3 stops and joins it; other values are refused.
    virtual bool SetState(std::int32_t state) = 0;
    // Queues a copy of the data for the player thread; false while stopped.
    virtual bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t x, std::int32_t y) = 0;
    virtual void Destroy() = 0;
};
