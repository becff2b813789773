// libFuzzer entry for the AC-3 parser.
#include "ParserFuzzSupport.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AC3.h"

// The second input byte is ignored and the parser gets no codec config; its data starts at the
// third byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzParser(data, size, [](IElementaryStreamParserCallbacks* callbacks, std::uint8_t) {
        return CAC3ESParser::Create(callbacks, nullptr);
    });
}
