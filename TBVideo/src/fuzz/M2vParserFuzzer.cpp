// libFuzzer entry for the MPEG-2 video parser.
#include "ParserFuzzSupport.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_M2V.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzParser(data, size, [](IElementaryStreamParserCallbacks* callbacks, std::uint8_t) {
        return CM2VESParser::Create(callbacks, nullptr);
    });
}
