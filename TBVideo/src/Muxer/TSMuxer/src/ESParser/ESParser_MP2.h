#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/AudioFrameParser.h"

// Finds the frames of an MPEG-1 or MPEG-2 audio stream, Layer II or III, at one sampling rate.
class CMP2ESParser : public CAudioFrameParser {
public:
    static IElementaryStreamParser* Create(IElementaryStreamParserCallbacks* callbacks, const ElementaryStreamCodecConfig* config);
    using CAudioFrameParser::CAudioFrameParser;

    struct Header {
        bool mpeg1;
        int layer;  // 2 or 3
        std::int32_t bitrateKbps;
        std::int32_t sampleRate;
        std::int32_t length;
        std::int32_t samples;
    };
    // Nothing when the four bytes are no frame header this parser accepts.
    static bool ReadHeader(const std::uint8_t* bytes, Header& header);

protected:
    std::int32_t CheckFrame(const std::uint8_t* bytes, std::int32_t available) override;
    void TimeFrame(const std::uint8_t* bytes, AccessUnitInfo_t& record) override;
    void ResetStream() override;

private:
    std::int32_t m_sampleRate = 0;  // of the stream's first frame
    std::int64_t m_firstDuration = 0;
    std::int64_t m_samplesBefore = 0;
};
