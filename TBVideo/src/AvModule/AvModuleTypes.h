#pragma once

#include <cstdint>
#include <memory>

// Records the video engine and its callers exchange. Field order and widths are those the
// callers lay out, so they stay plain structs.

// The camera's picture description.
struct _VideoSrcConfigure {
    std::int32_t Format = 0;   // 1 I420, 2 NV12, 3 RGBA; no other value is usable
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Encoded = 0;  // 1: the source delivers encoded data, passed through untouched
};

// One capture channel's configuration.
struct _CapVideoConfigure {
    std::int32_t Id = 0;
    std::int32_t Width = 0;       // encoded size before rotation
    std::int32_t Height = 0;
    std::int32_t FPS = 0;         // 1..25
    std::int32_t BitRate = 0;     // kbit/s, 1..2000
    std::int32_t StreamType = 0;  // 1 plain H.264, 2 MPEG-2 transport stream, 3 RTP
    std::int32_t CodecType = 0;   // 1 H.264, the only accepted value
    bool AdjustBitrate = false;
    std::int32_t Rotation = 0;    // degrees: 0, or a quarter turn (90, -90, 270, -270)
};

// A receiver's report on one of our videos; travels as one 64-bit word, id in the low half.
struct _PeerStatistics {
    std::int32_t videoId = 0;
    std::int32_t bitrate = 0;  // kbit/s received
};

// The view a play channel draws into: any object of the caller's, held strongly while in use.
using AvWindow = std::shared_ptr<void>;
