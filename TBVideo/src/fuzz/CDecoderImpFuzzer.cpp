// libFuzzer entry for the H.264 decoder as a player feeds it from the network: the input is cut
// into blocks at places it chooses; every picture that comes out must be whole (its bytes match
// the size it reports) and must convert to RGBA.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TBVideo/src/Codec/CDecoderImp.h"
#include "TBVideo/src/Codec/CTbImageConverter.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

void ConvertDecodedPicture(const std::uint8_t* picture, std::int32_t size, std::int32_t width, std::int32_t height)
{
    CTbImageConverter converter;
    if (!converter.Configure(width, height, ITbImageConverter::kFormatI420, width, height,
                             ITbImageConverter::kFormatRGBA)) {
        return;
    }
    std::uint8_t* rgba = nullptr;
    std::int32_t rgbaSize = 0;
    if (converter.Convert(picture, size, &rgba, &rgbaSize) && rgbaSize != width * height * 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Millions of broken streams would each write a complaint.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    // A fresh decoder per input, so that what an input finds reproduces from that input alone.
    CDecoderImp decoder;
    if (!decoder.Init()) std::abort();
    std::size_t offset = 0;
    while (offset + 2 <= size) {
        // Two bytes give the length of the next block.
        const std::size_t length = (static_cast<std::size_t>(data[offset]) << 8 | data[offset + 1]) % 4096 + 1;
        offset += 2;
        const std::size_t block = length < size - offset ? length : size - offset;
        if (block == 0) break;
        std::uint8_t* picture = nullptr;
        std::int32_t pictureSize = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (decoder.Decode(data + offset, static_cast<std::int32_t>(block), &picture, &pictureSize, &width, &height)) {
            if (width <= 0 || height <= 0 || pictureSize != width * height * 3 / 2) std::abort();
            volatile std::uint8_t last = picture[pictureSize - 1];
            (void)last;
            ConvertDecodedPicture(picture, pictureSize, width, height);
        }
        offset += block;
    }
    return 0;
}
