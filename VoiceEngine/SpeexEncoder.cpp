/*
 * Turns one 16-bit frame into one Speex payload. The codec state carries over from call to call,
 * so frames must come in stream order.
 */
#include "VoiceEngine/SpeexEncoder.h"

#include <algorithm>

#include <speex/speex.h>

namespace voe {

SpeexEncoder::SpeexEncoder(int quality) : state_(speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB)))
{
    speex_encoder_ctl(state_, SPEEX_SET_QUALITY, &quality);
    int frameSize = 0;
    speex_encoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frameSize);
    frameSize_ = static_cast<std::size_t>(frameSize);
    frame_.resize(frameSize_);
    speex_bits_init(&bits_);
}

SpeexEncoder::~SpeexEncoder()
{
    speex_bits_destroy(&bits_);
    speex_encoder_destroy(state_);
}

// Reads exactly frameSize_ samples, so the caller must supply that many; the payload is replaced,
// not appended to.
bool SpeexEncoder::encode(const std::int16_t* samples, std::vector<std::uint8_t>& payload)
{
    std::copy_n(samples, frameSize_, frame_.begin());  // the library takes a writable frame
    // Without this the previous frame's bits would still be in front of the new ones.
    speex_bits_reset(&bits_);
    speex_encode_int(state_, frame_.data(), &bits_);
    payload.resize(static_cast<std::size_t>(speex_bits_nbytes(&bits_)));
    int written = speex_bits_write(&bits_, reinterpret_cast<char*>(payload.data()), static_cast<int>(payload.size()));
    payload.resize(static_cast<std::size_t>(std::max(written, 0)));
    return written > 0;
}

}  // namespace voe
