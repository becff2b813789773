#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AudioFrameParser.h"

// Finds the sync frames of an AC-3 stream whose two CRCs check, at one sampling rate and bsid.
class CAC3ESParser : public CAudioFrameParser {
public:
    static IElementaryStreamParser* Create(IElementaryStreamParserCallbacks* callbacks, const ElementaryStreamCodecConfig* config);
    using CAudioFrameParser::CAudioFrameParser;

    // The CRC-16 of AC-3 (polynomial 0x8005, no reflection), continued from crc.
    static std::uint16_t Crc16(std::uint16_t crc, const std::uint8_t* data, std::int32_t length);

protected:
    std::int32_t CheckFrame(const std::uint8_t* bytes, std::int32_t available) override;
    void TimeFrame(const std::uint8_t* bytes, AccessUnitInfo_t& record) override;
    void ResetStream() override;

private:
    std::int32_t m_sampleRate = 0;  // of the first frame, as its bsid
    std::int32_t m_bsid = -1;
    std::int64_t m_frames = 0;
};
