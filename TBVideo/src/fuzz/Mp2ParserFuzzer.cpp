// libFuzzer entry for the MPEG audio parser.
#include "ParserFuzzSupport.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_MP2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzParser(data, size, [](IElementaryStreamParserCallbacks* callbacks, std::uint8_t) {
        return CMP2ESParser::Create(callbacks, nullptr);
    });
}
