#pragma once

#include <cstdint>

// How the H.264 encoder is set up; a retune hands the same record with new rate fields.
struct H264EncoderConfig {
    static constexpr std::int32_t kRateControlConstantQp = 0;
    static constexpr std::int32_t kRateControlConstantRateFactor = 1;
    static constexpr std::int32_t kRateControlAverageBitrate = 2;

    static constexpr std::int32_t kPresetUltrafast = 0;
    static constexpr std::int32_t kPresetMedium = 1;
    static constexpr std::int32_t kPresetSlow = 2;

    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t FrameRate = 25;
    std::int32_t KeyFrameInterval = 50;    // frames between key frames at most
    std::int32_t ColorSpace = 0;           // 0 I420, 1 YV12, 2 I422, 3 I444; the input is always laid out 4:2:0
    std::int32_t Level = -1;               // -1: chosen by the library
    std::int32_t RateControl = kRateControlAverageBitrate;
    std::int32_t Qp = 0;
    std::int32_t RateFactor = 0;
    std::int32_t Bitrate = 256;            // kbit/s
    bool AccessUnitDelimiter = false;
    std::int32_t SliceMaxSize = 0;
    std::int32_t SliceMaxMbs = 0;
    std::int32_t SliceCount = 0;
    std::int32_t Preset = kPresetMedium;
    bool UseCallerTimestamp = false;
    bool EnableVbv = false;
};
