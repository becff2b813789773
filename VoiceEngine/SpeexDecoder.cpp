#include "VoiceEngine/SpeexDecoder.h"

#include <algorithm>

#include <speex/speex.h>

namespace voe {

namespace {
// A packet holds at most this many frames; more would be a hostile packet inflating the output.
constexpr int maxFramesPerPacket = 10;
// Fewer bits than this after a frame are the padding of the last byte.
constexpr int paddingBits = 8;
}  // namespace

SpeexDecoder::SpeexDecoder() : state_(speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_WB)))
{
    int enhance = 1;
    speex_decoder_ctl(state_, SPEEX_SET_ENH, &enhance);
    int frameSize = 0;
    speex_decoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frameSize);
    frameSize_ = static_cast<std::size_t>(frameSize);
    speex_bits_init(&bits_);
}

SpeexDecoder::~SpeexDecoder()
{
    speex_bits_destroy(&bits_);
    speex_decoder_destroy(state_);
}

bool SpeexDecoder::decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples)
{
    if (length == 0) {
        return false;
    }
    speex_bits_read_from(&bits_, reinterpret_cast<const char*>(payload), static_cast<int>(length));
    std::vector<std::int16_t> decoded;
    for (int frame = 0; frame < maxFramesPerPacket; ++frame) {
        std::size_t start = decoded.size();
        decoded.resize(start + frameSize_);
        int result = speex_decode_int(state_, &bits_, decoded.data() + start);
        if (result == -1 && frame > 0) {
            decoded.resize(start);  // the stream's end mark after the last frame
            break;
        }
        if (result != 0 || speex_bits_remaining(&bits_) < 0) {
            return false;
        }
        if (speex_bits_remaining(&bits_) < paddingBits) {
            break;
        }
    }
    samples.insert(samples.end(), decoded.begin(), decoded.end());
    return true;
}

void SpeexDecoder::conceal(std::size_t count, std::vector<std::int16_t>& samples)
{
    std::vector<std::int16_t> frame(frameSize_);
    for (std::size_t produced = 0; produced < count; produced += frameSize_) {
        speex_decode_int(state_, nullptr, frame.data());
        samples.insert(samples.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(std::min(frameSize_, count - produced)));
    }
}

}  // namespace voe
