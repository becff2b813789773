/*
 * Maps a stream kind to its stream type, stream id, queue sizes and parser factory through a
 * constant table, so the pointers Find returns stay valid while the program runs.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ElementaryStreamKinds.h"

#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AC3.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AVC.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_M2V.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_MP2.h"

#include <array>

namespace {

const std::array<ElementaryStreamKind, 6> kElementaryStreamKinds{{
    {1, 0x02, 0xE0, 6291456, 3200, &CM2VESParser::Create},
    {6, 0x1B, 0xE0, 10485760, 4800, &CAVCESParser::Create},
    {3, 0x03, 0xC0, 204800, 8000, &CMP2ESParser::Create},
    {2, 0x81, 0xBD, 409600, 8000, &CAC3ESParser::Create},
    {4, 0x06, 0xBD, 409600, 8000, nullptr},
    {5, 0x80, 0xBD, 3476000, 8000, nullptr},
}};

}  // namespace

const ElementaryStreamKind* ElementaryStreamKind::Find(std::int32_t kind) {
    for (const auto& entry : kElementaryStreamKinds)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

std::int32_t ElementaryStreamKind::ScaleQueueSize(std::int32_t size, std::int32_t clockRate) {
    // Multiplies in 64 bits. 90000 leaves a size as it is, 45000 halves it: 409600 * 50 / 100 =
    // 204800. Rates under 900 would give 0, and NeM2Mux_Open refuses them.
    return static_cast<std::int32_t>(std::int64_t{size} * (clockRate / 900) / 100);
}
