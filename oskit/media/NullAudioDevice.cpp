/*
 * Fills captured frames with silence and ignores played ones.
 */
#include "oskit/media/NullAudioDevice.h"

#include <algorithm>

namespace oskit {

NullAudioDevice::~NullAudioDevice()
{
    // Done here, while this class's overrides still exist.
    stopThreads();
}

void NullAudioDevice::readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros)
{
    std::fill(frame, frame + frameSamples, std::int16_t{0});
}

void NullAudioDevice::writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) {}

}  // namespace oskit
