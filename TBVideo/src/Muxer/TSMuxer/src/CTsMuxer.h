#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ITbTsMuxer.h"
#include "TBVideo/src/Muxer/TSMuxer/src/MPEG2MuxLib.h"

// Binds one multiplexer handle to H.264 streams whose frames come with millisecond times.
class CTsMuxer : public ITbTsMuxer {
public:
    CTsMuxer() = default;
    ~CTsMuxer() override;
    CTsMuxer(const CTsMuxer&) = delete;
    CTsMuxer& operator=(const CTsMuxer&) = delete;

    bool Open(ITbTsMuxerSink* sink) override;
    bool AddVideoStream(std::int32_t reserved, std::int32_t& index) override;
    bool RemoveStream(std::int32_t index) override;
    // False when the stream is not ready for more (the frame is dropped) or the frame was refused.
    bool InputData(std::int32_t index, const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) override;
    // Sends what the streams still hold and stops the output thread.
    bool Close() override;

private:
    static void OnPacket(const std::uint8_t* packet, std::int32_t length, void* user);

    NeM2Mux_Handle m_handle = nullptr;
    ITbTsMuxerSink* m_sink = nullptr;
};
