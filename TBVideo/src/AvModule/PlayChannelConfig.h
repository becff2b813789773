#pragma once

#include <cstdint>

#include "TBVideo/src/AvModule/AvModuleTypes.h"

class IAvModuleSink;

// What a play channel hands its player at Init and SetWindow.
struct PlayChannelConfig {
    std::int32_t StreamType = 0;  // 1 plain H.264, 2 transport stream, 3 RTP, 0 unknown
    std::int32_t IsH264 = 0;
    IAvModuleSink* Sink = nullptr;
    std::int32_t PlayChannelId = 0;
    AvWindow Window;
    std::int32_t A = 0;  // supplied by the caller, unused by the player
    std::int32_t B = 0;
    bool C = false;
};
