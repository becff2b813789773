#pragma once

#include <cstdint>
#include <memory>

#include "TBVideo/src/Demuxer/IDemuxer.h"

class CTsDemuxer;

// The demuxer a player makes: only transport streams are taken apart.
class CDemuxerImp : public IDemuxer {
public:
    CDemuxerImp();
    ~CDemuxerImp() override;
    CDemuxerImp(const CDemuxerImp&) = delete;
    CDemuxerImp& operator=(const CDemuxerImp&) = delete;

    // Accepts type 1 (transport stream) once.
    bool Configure(std::int32_t type, IDemuxerSink* sink) override;
    bool InputData(const std::uint8_t* data, std::int32_t length) override;
    void Release() override;

private:
    std::unique_ptr<CTsDemuxer> m_demuxer;
};
