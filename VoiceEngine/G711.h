#pragma once

#include <cstdint>

namespace voe {

// The two companding laws of ITU-T G.711 for one sample.
class G711 {
public:
    enum class Law { MuLaw, ALaw };

    static std::uint8_t linearToMuLaw(std::int16_t sample);
    static std::int16_t muLawToLinear(std::uint8_t code);
    static std::uint8_t linearToALaw(std::int16_t sample);
    static std::int16_t aLawToLinear(std::uint8_t code);
};

}  // namespace voe
