#pragma once

#include <cstdint>

// Receives the transport packets of a transport-stream muxer, on its output thread.
class ITbTsMuxerSink {
public:
    virtual ~ITbTsMuxerSink() = default;
    virtual void OnTsData(const std::uint8_t* packet, std::int32_t length) = 0;
};

// One multiplexer instance with its streams.
class ITbTsMuxer {
public:
    virtual ~ITbTsMuxer() = default;
    virtual bool Open(ITbTsMuxerSink* sink) = 0;
    virtual bool AddVideoStream(std::int32_t reserved, std::int32_t& index) = 0;
    virtual bool RemoveStream(std::int32_t index) = 0;
    // timeStamp in milliseconds.
    virtual bool InputData(std::int32_t index, const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) = 0;
    virtual bool Close() = 0;
};
