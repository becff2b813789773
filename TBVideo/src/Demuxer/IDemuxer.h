#pragma once

#include <cstdint>

class IDemuxerSink;

// Takes a container stream apart and hands its video access units to a sink.
class IDemuxer {
public:
    static constexpr std::int32_t kTypeTransportStream = 1;

    virtual ~IDemuxer() = default;

    virtual bool Configure(std::int32_t type, IDemuxerSink* sink) = 0;
    // Feeds the next bytes of the stream, in any cut; false when not configured or given nothing.
    virtual bool InputData(const std::uint8_t* data, std::int32_t length) = 0;
    virtual void Release() = 0;
};
