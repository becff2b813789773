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
    std::lock_guard lock(mutex_);
    // The frame due now was heard over the period before; its echo is what was played over the
    // same period the delay earlier. Capture and playout tick apart, so that period spans the end
    // of one played frame and the start of the next.
    const std::int64_t heardFrom = dueMicros - framePeriodMicros - delayMicros_;
    played_.erase(played_.begin(), played_.upper_bound(heardFrom));
    for (std::size_t index = 0; index < frameSamples; ++index) {
        const std::int64_t at = heardFrom + static_cast<std::int64_t>(index) * framePeriodMicros / frameSamples;
        auto echo = played_.upper_bound(at);  // the played frame due after the moment covers it
        if (echo == played_.end() || echo->first - framePeriodMicros > at) {
            continue;
        }
        const auto sample = static_cast<std::size_t>((at - (echo->first - framePeriodMicros)) * frameSamples / framePeriodMicros);
        double mixed = frame[index] + gain_ * echo->second[sample];
        frame[index] = static_cast<std::int16_t>(std::clamp(std::lround(mixed), -32768L, 32767L));
    }
}

void LoopbackAudioDevice::writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros)
{
    FileAudioDevice::writePlayoutFrame(frame, dueMicros);
    std::lock_guard lock(mutex_);
    played_[dueMicros].assign(frame, frame + frameSamples);
    // Nothing older than the delay is heard again, whether or not the capture runs; a frame's
    // margin for a capture tick that comes late.
    played_.erase(played_.begin(), played_.lower_bound(dueMicros - delayMicros_ - 2 * framePeriodMicros));
}

}  // namespace oskit
