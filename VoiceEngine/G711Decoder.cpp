/*
 * Expands each payload byte into one linear sample by the law set at construction, appending to
 * what samples already holds.
 */
#include "VoiceEngine/G711Decoder.h"

namespace voe {

bool G711Decoder::decode(const std::uint8_t* payload, std::size_t length, std::vector<std::int16_t>& samples)
{
    for (std::size_t index = 0; index < length; ++index) {
        samples.push_back(law_ == G711::Law::MuLaw ? G711::muLawToLinear(payload[index])
                                                   : G711::aLawToLinear(payload[index]));
    }
    return true;
}

}  // namespace voe
