#pragma once

#include <cstdint>

// One estimation step: what was sent against what the receivers got.
struct EstimatedStatistics {
    std::int32_t SourceId = 0;
    std::int32_t SourceMean = 0;   // kbit/s
    std::int32_t PeerMarker = -1;
    std::int32_t PeerMean = 0;     // kbit/s
    float Ratio = 1.0f;            // PeerMean / SourceMean, 1 when nothing was sent
};
