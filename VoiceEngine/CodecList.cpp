/*
 * Holds the fixed table of offered codecs and builds encoders and decoders from it. A codec chosen
 * by a caller is checked with isOffered and then given to makeEncoder, which takes the packet size
 * as it stands. Received packets carry only a payload type, so the size limit and makeDecoder go
 * by that alone. An unknown type gives null, or a limit of 0.
 */
#include "VoiceEngine/CodecList.h"

#include <cstring>
#include <strings.h>

#include "VoiceEngine/G711Decoder.h"
#include "VoiceEngine/G711Encoder.h"
#include "VoiceEngine/L16Decoder.h"
#include "VoiceEngine/L16Encoder.h"
#include "VoiceEngine/OpusSpeechDecoder.h"
#include "VoiceEngine/OpusSpeechEncoder.h"
#include "VoiceEngine/SpeexDecoder.h"
#include "VoiceEngine/SpeexEncoder.h"

namespace voe {

namespace {

constexpr int muLawType = 0;
constexpr int aLawType = 8;
constexpr int opusType = 103;
constexpr int l16Type = 108;
constexpr int speexType = 110;

webrtc::CodecInst codec(int payloadType, const char* name, int frequency, int packetSamples, int rate)
{
    webrtc::CodecInst codec{};
    codec.pltype = payloadType;
    // The struct starts zeroed and the last byte is left alone, so a name that is cut short still
    // ends in a zero.
    std::strncpy(codec.plname, name, sizeof codec.plname - 1);
    codec.plfreq = frequency;
    codec.pacsize = packetSamples;
    codec.channels = 1;
    codec.rate = rate;
    return codec;
}

}  // namespace

const std::vector<webrtc::CodecInst>& CodecList::codecs()
{
    // Built on the first call and kept until exit, so the pointers find returns stay valid. Packet
    // sizes count samples: 160 at 8000 Hz last 20 ms, while L16's 160 at 16000 Hz last 10 ms.
    static const std::vector<webrtc::CodecInst> list = {
        codec(muLawType, "PCMU", 8000, 160, 64000),
        codec(aLawType, "PCMA", 8000, 160, 64000),
        codec(opusType, "opus", 16000, 320, 32000),
        codec(l16Type, "L16", 16000, 160, 256000),
        codec(speexType, "speex", 16000, 320, 27800),
    };
    return list;
}

const webrtc::CodecInst* CodecList::find(int payloadType)
{
    for (const auto& codec : codecs()) {
        if (codec.pltype == payloadType) {
            return &codec;
        }
    }
    return nullptr;
}

bool CodecList::isOffered(const webrtc::CodecInst& codec)
{
    const webrtc::CodecInst* offered = find(codec.pltype);
    // The rate is not compared, so a caller may ask for its own; makeEncoder passes it on to Opus
    // alone.
    return offered && strcasecmp(offered->plname, codec.plname) == 0 && offered->plfreq == codec.plfreq
           && offered->pacsize == codec.pacsize && codec.channels == 1;
}

std::size_t CodecList::maxPayloadBytes(int payloadType)
{
    switch (payloadType) {
    case muLawType:
    case aLawType:
        // One byte per sample, so 480 bytes.
        return 8000 * 60 / 1000;  // 60 ms
    case l16Type:
        // Two bytes per sample, so 1920 bytes.
        return 2 * 16000 * 60 / 1000;
    case opusType:
        return 1275;
    case speexType:
        return 1000;
    default:
        return 0;
    }
}

std::unique_ptr<AudioEncoder> CodecList::makeEncoder(const webrtc::CodecInst& codec)
{
    auto packetSamples = static_cast<std::size_t>(codec.pacsize);
    switch (codec.pltype) {
    case muLawType:
        return std::make_unique<G711Encoder>(G711::Law::MuLaw, packetSamples);
    case aLawType:
        return std::make_unique<G711Encoder>(G711::Law::ALaw, packetSamples);
    case l16Type:
        return std::make_unique<L16Encoder>(packetSamples);
    case speexType:
        return std::make_unique<SpeexEncoder>();
    case opusType: {
        auto encoder = std::make_unique<OpusSpeechEncoder>(packetSamples, codec.rate);
        // An encoder that could not be set up is dropped here, so callers need only test for null.
        return encoder->isValid() ? std::move(encoder) : nullptr;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<AudioDecoder> CodecList::makeDecoder(int payloadType)
{
    switch (payloadType) {
    case muLawType:
        return std::make_unique<G711Decoder>(G711::Law::MuLaw);
    case aLawType:
        return std::make_unique<G711Decoder>(G711::Law::ALaw);
    case l16Type:
        return std::make_unique<L16Decoder>();
    case speexType:
        return std::make_unique<SpeexDecoder>();
    case opusType: {
        auto decoder = std::make_unique<OpusSpeechDecoder>();
        // Null stands for a failed setup as well as for an unknown type.
        return decoder->isValid() ? std::move(decoder) : nullptr;
    }
    default:
        return nullptr;
    }
}

}  // namespace voe
