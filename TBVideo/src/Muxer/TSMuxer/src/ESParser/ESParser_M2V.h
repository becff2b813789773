#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <vector>

// Finds the pictures of an MPEG-2 video stream and times them from the frame rate and temporal
// references. Output starts at the first sequence header.
class CM2VESParser : public IElementaryStreamParser {
public:
    static IElementaryStreamParser* Create(IElementaryStreamParserCallbacks* callbacks, const ElementaryStreamCodecConfig* config);
    explicit CM2VESParser(IElementaryStreamParserCallbacks* callbacks);

    std::int32_t ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) override;

    static constexpr std::int64_t kDefaultPeriod = 900900;  // 27 MHz ticks of a 29.97 Hz frame

private:
    static constexpr std::size_t kHeaderBytes = 5;

    void Scan(const std::uint8_t* bytes, std::int32_t count);
    void BeginStartCode(std::uint8_t code, std::int64_t start);
    void ReadHeader();
    void ClosePicture(std::int64_t boundary, bool endOfData);
    void Time(AccessUnitInfo_t& record);
    void ResetState();

    std::int64_t m_position = 0;
    std::int64_t m_pictureStart = 0;
    std::uint32_t m_shift = 0xFFFFFFFF;
    bool m_expectCode = false;
    std::int64_t m_codeStart = 0;
    int m_collectCode = -1;  // start code whose header bytes are being read
    std::vector<std::uint8_t> m_header;

    bool m_sequenceSeen = false;
    std::int64_t m_period = kDefaultPeriod;
    bool m_randomAccess = false;
    bool m_havePicture = false;
    bool m_pictureComplete = false;
    bool m_corrupt = false;
    std::uint32_t m_temporalReference = 0;
    int m_codingType = 0;
    int m_pictureStructure = 3;  // frame
    bool m_secondFieldDue = false;
    std::int64_t m_lastSendTime = 0;

    std::int64_t m_anchor = 0;   // 27 MHz: decoding time of the next picture
    std::int64_t m_gopBase = 0;  // 27 MHz
    std::int64_t m_offset = 0;   // ticks the caller's time moves every time by
    bool m_callTimestampPending = false;
    std::int64_t m_callTimestamp = 0;
    bool m_pictureHasTimestamp = false;
    std::int64_t m_pictureTimestamp = 0;
};
