#pragma once

#include <cstdint>
#include <memory>

#include "TBVideo/src/Demuxer/IDemuxer.h"

class ITsDemuxerBase;

// The transport-stream demuxer: hands the stream to an H.264 demuxer of the first H.264 stream.
class CTsDemuxer : public IDemuxer {
public:
    CTsDemuxer();
    ~CTsDemuxer() override;
    CTsDemuxer(const CTsDemuxer&) = delete;
    CTsDemuxer& operator=(const CTsDemuxer&) = delete;

    bool Configure(std::int32_t type, IDemuxerSink* sink) override;
    bool InputData(const std::uint8_t* data, std::int32_t length) override;
    void Release() override;

private:
    std::unique_ptr<ITsDemuxerBase> m_demuxer;
};
