#pragma once

#include <cstdint>
#include <vector>

namespace voe {

class PlayoutStream;

// Adds the frames of every playing stream into the one frame the loudspeaker plays, clipping
// where the sum leaves the 16-bit range.
class PlayoutMixer {
public:
    void mix(const std::vector<PlayoutStream*>& streams, std::int16_t* frame);

private:
    std::vector<std::int32_t> sum_;
    std::vector<std::int16_t> streamFrame_;
};

}  // namespace voe
