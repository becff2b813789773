// libFuzzer entry for the receiving path of a play channel: the input is cut into packets (a
// two-byte length before each), every packet goes through the RTP checks into the jitter buffer,
// and a frame is played after each, so the decoders see whatever passes the checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "VoiceEngine/PlayoutStream.h"
#include "VoiceEngine/RtpHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    voe::PlayoutStream stream;
    std::int16_t frame[voe::PlayoutStream::frameSamples];
    std::size_t offset = 0;
    while (offset + 2 <= size) {
        std::size_t length = (std::size_t{data[offset]} << 8) | data[offset + 1];
        offset += 2;
        if (length > size - offset) {
            length = size - offset;
        }
        const std::uint8_t* packet = data + offset;
        offset += length;
        if (auto header = voe::RtpHeader::parse(packet, length)) {
            if (header->payloadOffset + header->payloadLength > length || header->payloadLength == 0) {
                std::abort();
            }
        }
        stream.receive(packet, length);
        if (stream.jitterBuffer().size() > stream.jitterBuffer().capacity()) {
            std::abort();
        }
        stream.pullFrame(frame);
    }
    return 0;
}
