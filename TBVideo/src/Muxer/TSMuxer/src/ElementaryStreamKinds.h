#pragma once

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/IElementaryStreamParser.h"

#include <cstdint>

using ElementaryStreamParserFactory = IElementaryStreamParser* (*)(IElementaryStreamParserCallbacks*,
                                                                   const ElementaryStreamCodecConfig*);

// What the multiplexer knows of each kind of elementary stream; queue sizes for a 90 kHz clock.
struct ElementaryStreamKind {
    std::int32_t kind;
    std::uint8_t streamType;
    std::uint8_t streamId;
    std::int32_t dataQueueSize;
    std::int32_t infoQueueSize;
    ElementaryStreamParserFactory parserFactory;  // null: the kind cannot be added

    // Null for an unknown kind.
    static const ElementaryStreamKind* Find(std::int32_t kind);
    // A queue size of the table scaled to another clock rate.
    static std::int32_t ScaleQueueSize(std::int32_t size, std::int32_t clockRate);
    // Video streams carry PES packets of unbounded length.
    bool IsVideo() const { return kind == 1 || kind == 6; }
};
