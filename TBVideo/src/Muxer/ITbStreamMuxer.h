#pragma once

#include <cstdint>

// Receives what a stream muxer produces: for a transport stream, one 188-byte packet per call, on the
// muxer's output thread.
class ITbStreamMuxerSink {
public:
    virtual ~ITbStreamMuxerSink() = default;
    virtual void OnMuxedData(const std::uint8_t* data, std::int32_t length) = 0;
};

// Packs encoded frames into a container stream for the capture channel.
class ITbStreamMuxer {
public:
    virtual ~ITbStreamMuxer() = default;
    // type: 1 transport stream, 2 RTP.
    virtual bool Configure(std::int32_t type, bool isH264) = 0;
    // One encoded frame with its capture time in milliseconds; false when it was not taken.
    virtual bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) = 0;
    virtual void Close() = 0;
};
