#pragma once

#include "TBVideo/src/Muxer/ITbStreamMuxer.h"

// RTP packing is not offered: configuring this muxer always fails, so an RTP channel never starts.
class CRTPMuxer : public ITbStreamMuxer {
public:
    explicit CRTPMuxer(ITbStreamMuxerSink* sink) : m_sink(sink) {}

    bool Configure(std::int32_t, bool) override { return false; }
    bool InputData(const std::uint8_t*, std::int32_t, std::int32_t) override { return false; }
    void Close() override {}

private:
    [[maybe_unused]] ITbStreamMuxerSink* m_sink;
};
