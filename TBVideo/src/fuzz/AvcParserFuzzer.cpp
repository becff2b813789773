// libFuzzer entry for the H.264 parser, fed start codes or length-prefixed units (the second byte
// chooses the prefix size).
#include "ParserFuzzSupport.h"
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/ESParser_AVC.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzParser(data, size, [](IElementaryStreamParserCallbacks* callbacks, std::uint8_t mode) {
        const ElementaryStreamCodecConfig config{mode % 5, nullptr, 0};
        return CAVCESParser::Create(callbacks, &config);
    });
}
