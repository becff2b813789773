#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "TBVideo/src/Codec/IH264Encoder.h"

struct x264_param_t;
struct x264_t;

// The H.264 encoder on x264, set for low delay: tune "zerolatency", no B-frames, durations from the
// frame rate so that every picture leaves on the call that took it in, timestamps in ms.
class CH264Encoder : public IH264Encoder {
public:
    CH264Encoder();
    ~CH264Encoder() override;
    CH264Encoder(const CH264Encoder&) = delete;
    CH264Encoder& operator=(const CH264Encoder&) = delete;

    bool Configure(H264EncoderConfig* config) override;
    bool Encode(bool forceKeyFrame, std::int32_t timeStamp, const std::uint8_t* picture, std::int32_t length,
                std::int32_t* pts, std::uint8_t** frame, std::int32_t* size, bool* keyFrame,
                const H264EncoderConfig* retune) override;
    bool EncodeDelayed(std::int32_t* pts, std::uint8_t** frame, std::int32_t* size, bool* keyFrame) override;
    void Close() override;

private:
    bool ApplyRateControl(const H264EncoderConfig& config, bool allowFallback);
    std::int32_t NextTimestamp(std::int32_t callerTimeStamp);

    std::unique_ptr<x264_param_t> m_param;
    x264_t* m_encoder = nullptr;
    H264EncoderConfig m_config;
    std::optional<std::int64_t> m_firstPictureMillis;  // clock time of the first picture
};
