#pragma once

#include "TBVideo/src/Muxer/ITbStreamMuxer.h"

#include <memory>

// The muxer a capture channel creates: picks the concrete muxer by type at configuration and
// forwards to it. Its output reaches the sink given here.
class CMuxerImp : public ITbStreamMuxer {
public:
    static constexpr std::int32_t kTypeTransportStream = 1;
    static constexpr std::int32_t kTypeRtp = 2;

    explicit CMuxerImp(ITbStreamMuxerSink* sink);
    ~CMuxerImp() override;

    // Refused once configured; type 1 makes a transport-stream muxer, type 2 the RTP muxer.
    bool Configure(std::int32_t type, bool isH264) override;
    bool InputData(const std::uint8_t* data, std::int32_t length, std::int32_t timeStamp) override;
    // The last frame goes out with what is queued; then the muxer's thread stops and it is freed.
    void Close() override;

private:
    ITbStreamMuxerSink* m_sink;
    std::unique_ptr<ITbStreamMuxer> m_muxer;
};
