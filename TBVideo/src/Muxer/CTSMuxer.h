#pragma once

#include "TBVideo/src/Muxer/ITbStreamMuxer.h"
#include "TBVideo/src/Muxer/TSMuxer/src/CTsMuxer.h"

#include <memory>

// Muxes one H.264 stream into a transport stream; each 188-byte packet reaches the sink on its own.
class CTSMuxer : public ITbStreamMuxer, public ITbTsMuxerSink {
public:
    explicit CTSMuxer(ITbStreamMuxerSink* sink) : m_sink(sink) {}
    ~CTSMuxer() override;

    bool Configure(std::int32_t type, bool isH264) override;
    bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) override;
    void Close() override;

    void OnTsData(const std::uint8_t* packet, std::int32_t length) override;
    void OnMuxedData(const std::uint8_t* data, std::int32_t length);

private:
    ITbStreamMuxerSink* m_sink;
    std::unique_ptr<CTsMuxer> m_tsMuxer;
    std::int32_t m_streamIndex = -1;
};
