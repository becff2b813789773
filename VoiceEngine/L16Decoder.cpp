/*
 * Joins high and low bytes into samples, so 0x01 0x02 becomes 258; an odd length fails before
 * anything is appended.
 */
#include "VoiceEngine/L16Decoder.h"

namespace voe {

bool L16Decoder::decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples)
{
    if (length % 2 != 0) {
        return false;
    }
    for (std::size_t index = 0; index + 1 < length; index += 2) {
        samples.push_back(static_cast<std::int16_t>((payload[index] << 8) | payload[index + 1]));
    }
    return true;
}

}  // namespace voe
