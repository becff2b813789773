#pragma once

#include <cstdint>
#include <memory>

#include "TBVideo/src/Demuxer/ITsDemuxerBase.h"

class IDemuxerSink;

// Joins the PES packets of an H.264 elementary stream into access units. A PES that begins with an
// access unit delimiter starts a new unit; the unit before it is handed to the sink when that PES is
// complete, that is when the PES after it begins.
class CH264TsDemuxer : public ITsDemuxerBase {
public:
    static constexpr std::int32_t kBufferCapacity = 1024 * 1024;

    CH264TsDemuxer(IDemuxerSink* sink, std::int32_t wantedStreamType);

    void Release() override;
    void OnPayload(const TsPacketHeader& header, const std::uint8_t* payload, std::int32_t length) override;

private:
    void FinishPes();
    void StartPes(const std::uint8_t* payload, std::int32_t length);
    void AppendToPes(const std::uint8_t* data, std::int32_t length);
    void DeliverAccessUnit();
    static bool BeginsWithAccessUnitDelimiter(const std::uint8_t* data, std::int32_t length);
    static bool ContainsSequenceParameterSet(const std::uint8_t* data, std::int32_t length);

    IDemuxerSink* m_sink;
    std::unique_ptr<std::uint8_t[]> m_pes;
    std::unique_ptr<std::uint8_t[]> m_accessUnit;
    std::int32_t m_pesLength = 0;
    std::int32_t m_accessUnitLength = 0;
    bool m_assembling = false;
    // Set when part of the unit being joined was lost; its remaining pieces are dropped up to the
    // next delimiter, so the decoder never sees a unit with a hole in it.
    bool m_accessUnitBroken = false;
    std::int64_t m_lastPtsMillis = 0;      // of the last PES header read
    std::int64_t m_pesPtsMillis = 0;       // of the PES being assembled
    std::int64_t m_accessUnitPtsMillis = 0;  // of the PES that began the unit
};
