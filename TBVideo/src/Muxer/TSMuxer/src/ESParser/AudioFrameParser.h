#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <vector>

// Finds self-delimiting audio frames: each good frame is one access unit, bytes between frames are
// delivered as discarded. Only the bytes of a frame not yet complete are kept here.
class CAudioFrameParser : public IElementaryStreamParser {
public:
    using IElementaryStreamParser::IElementaryStreamParser;

    std::int32_t ProcessChunk(const std::uint8_t* data, std::int32_t length, const std::int64_t* timestamp) override;

protected:
    static constexpr std::int32_t kNeedMore = 0;
    static constexpr std::int32_t kNoFrame = -1;

    // The length of the frame that starts at bytes, kNeedMore when more bytes must come first, or
    // kNoFrame when none starts there.
    virtual std::int32_t CheckFrame(const std::uint8_t* bytes, std::int32_t available) = 0;
    // Fills in the timing of the frame that starts at bytes (flags, PTS, send time, duration).
    virtual void TimeFrame(const std::uint8_t* bytes, AccessUnitInfo_t& record) = 0;
    virtual void ResetStream() = 0;

    // The first caller time in ticks, once one came.
    bool m_hasFirstTime = false;
    std::int64_t m_firstTime = 0;

private:
    void Deliver(std::int32_t size, bool discard);
    void Scan(bool endOfData);

    std::vector<std::uint8_t> m_unassigned;
};
