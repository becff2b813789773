#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <cstdint>

// A transport-stream multiplexer behind a handle: elementary streams are added, fed in chunks with
// their times, and come out as 188-byte packets (192 with arrival time stamps) on an output thread,
// interleaved with PAT, PMT and PCR packets.

struct NeM2MuxHandle;
using NeM2Mux_Handle = NeM2MuxHandle*;

// Runs on the output thread with the multiplexer's state locked: it must not call back into it.
using NeM2Mux_OutputCallback = void (*)(const std::uint8_t* packet, std::int32_t length, void* user);

struct NeM2Mux_Params {
    std::int32_t clockRate = 90000;
    std::int16_t pmtPid = 0;             // 0 or negative: 256
    std::int16_t pcrPid = 0;             // 0: 257
    std::int16_t transportStreamId = 0;  // 0: 42
    std::int16_t programNumber = 0;      // 0: 1
    std::int32_t mode192 = 0;            // every packet preceded by a 4-byte arrival time stamp
};

enum NeM2Mux_Kind : std::int32_t {
    NeM2Mux_KindMpeg2Video = 1,
    NeM2Mux_KindAc3 = 2,
    NeM2Mux_KindMpegAudio = 3,
    NeM2Mux_KindTeletext = 4,
    NeM2Mux_KindLpcm = 5,
    NeM2Mux_KindH264 = 6,
};

struct NeM2Mux_StreamDesc {
    std::int32_t kind = 0;
    std::uint8_t streamType = 0;       // 0: from the kind
    std::uint8_t streamId = 0;         // 0: from the kind
    std::int16_t pid = 0;              // 0: the next free one
    std::int32_t dataQueueSize = 0;    // bytes; 0: from the kind
    std::int32_t infoQueueSize = 0;    // bytes; 0: from the kind
    const ElementaryStreamCodecConfig* codecConfig = nullptr;
};

// Null on failure (a PMT or PCR PID outside 16..8190, a clock rate below 900).
NeM2Mux_Handle NeM2Mux_Open(const NeM2Mux_Params& params, NeM2Mux_OutputCallback callback, void* user);
// The input index 0..15, or -1 (unknown kind, PID refused, no parser, no slot, no memory), -2 (PID
// table full), -3 (no free PID).
std::int32_t NeM2Mux_AddElementaryStream(NeM2Mux_Handle handle, const NeM2Mux_StreamDesc& desc);
// The stream's last access unit is delivered; what is queued is still sent, then its PID is free.
std::int32_t NeM2Mux_RemoveElementaryStream(NeM2Mux_Handle handle, std::int32_t index);
// 1 when the stream takes more input now, 0 when not (or when the slot is empty).
std::int32_t NeM2Mux_GetInputStatus(NeM2Mux_Handle handle, std::int32_t index);
// Bytes taken (all of them), or -1 when the stream is not ready, not there, or the chunk does not
// fit its queues or is malformed; nothing of a refused chunk is queued. timestamp in 100-ns units.
std::int32_t NeM2Mux_ProcessInput(NeM2Mux_Handle handle, std::int32_t index, const std::uint8_t* data,
                                  std::int32_t length, const std::int64_t* timestamp);
// Removes every stream, sends what they still hold, stops the output thread and frees the handle.
void NeM2Mux_Close(NeM2Mux_Handle handle);
