#pragma once

#include <cstdint>

// Receives the access units a demuxer takes out of a stream, on the thread that fed it.
class IDemuxerSink {
public:
    virtual ~IDemuxerSink() = default;

    // One H.264 access unit (Annex B); keyFrame when it carries a sequence parameter set.
    virtual void OnDemuxedData(bool keyFrame, const std::uint8_t* data, std::int32_t length, std::int64_t ptsMillis) = 0;
};
