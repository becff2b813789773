#include "oskit/media/LoopbackAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace oskit {

LoopbackAudioDevice::LoopbackAudioDevice(std::string inputPath, std::string outputPath, int delayMillis, double gain)
    : FileAudioDevice(std::move(inputPath), std::move(outputPath)),
      delayMicros_(std::max<std::int64_t>(1, (delayMillis + 5) / 10) * framePeriodMicros),
      gain_(gain)
{
}

LoopbackAudioDevice::~LoopbackAudioDevice()
{
    stopThreads();
}

void LoopbackAudioDevice::readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros)
{
    FileAudioDevice::readCaptureFrame(frame, dueMicros);
    // The frame due now was heard over the period before; its echo is what sounded over the same
    // period the delay earlier: the frame played at that tick, since a frame handed over at a tick
    // sounds from it on, and both directions tick together.
    const auto echo = played_.find(dueMicros - framePeriodMicros - delayMicros_);
    if (echo == played_.end()) {
        return;
    }
    for (std::size_t index = 0; index < frameSamples; ++index) {
        const double mixed = frame[index] + gain_ * echo->second[index];
        frame[index] = static_cast<std::int16_t>(std::clamp(std::lround(mixed), -32768L, 32767L));
    }
}

void LoopbackAudioDevice::writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros)
{
    FileAudioDevice::writePlayoutFrame(frame, dueMicros);
    played_[dueMicros].assign(frame, frame + frameSamples);
    // The capture of this tick hears the frame played the delay and a frame before; nothing older comes back.
    played_.erase(played_.begin(), played_.lower_bound(dueMicros - framePeriodMicros - delayMicros_));
}

}  // namespace oskit
