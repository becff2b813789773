#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "TBVideo/src/Demuxer/TsPacketHeader.h"
#include "TBVideo/src/Demuxer/TsPatRecord.h"
#include "TBVideo/src/Demuxer/TsPmtRecord.h"

class TsByteReader;

// Cuts a transport stream into packets, reads its first PAT and the PMTs it names, and hands every
// packet of the first elementary stream of the wanted type to OnPayload.
class ITsDemuxerBase {
public:
    static constexpr std::int32_t kInputCapacity = 512000;
    static constexpr std::int32_t kStreamTypeH264 = 0x1B;

    explicit ITsDemuxerBase(std::int32_t wantedStreamType) : m_wantedStreamType(wantedStreamType) {}
    virtual ~ITsDemuxerBase() = default;
    ITsDemuxerBase(const ITsDemuxerBase&) = delete;
    ITsDemuxerBase& operator=(const ITsDemuxerBase&) = delete;

    // Allocates the input buffer; refused when it exists.
    virtual bool Init();
    // Takes input of any length and cut; a packet split between calls is completed by the next one.
    virtual bool InputData(const std::uint8_t* data, std::int32_t length);
    virtual void Release();
    // payload holds the packet after its four header bytes, adaptation field included.
    virtual void OnPayload(const TsPacketHeader& header, const std::uint8_t* payload, std::int32_t length) = 0;

    std::int32_t VideoPid() const { return m_videoPid; }
    const TsPatRecord* Pat() const { return m_pat.get(); }
    const std::map<std::int32_t, TsPmtRecord>& Pmts() const { return m_pmts; }

private:
    void ParseBufferedPackets();
    void ParsePacket(const std::uint8_t* packet);
    void ReadPat(const TsPacketHeader& header, const std::uint8_t* packet);
    void ReadPmt(const TsPacketHeader& header, const std::uint8_t* packet);
    bool IsPmtPid(std::int32_t pid) const;
    // Positions a reader at the table section of a packet: past the adaptation field and the pointer field.
    static bool SkipToSection(const TsPacketHeader& header, TsByteReader& reader);

    std::unique_ptr<std::uint8_t[]> m_input;
    std::int32_t m_inputFill = 0;
    std::unique_ptr<TsPatRecord> m_pat;
    std::map<std::int32_t, TsPmtRecord> m_pmts;
    std::int32_t m_videoPid = -1;
    std::int32_t m_wantedStreamType;
};
