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
    std::int64_t playedAt = dueMicros - delayMicros_;
    played_.erase(played_.begin(), played_.lower_bound(playedAt));
    auto echo = played_.find(playedAt);
    if (echo == played_.end()) {
        return;
    }
    for (std::size_t index = 0; index < frameSamples; ++index) {
        double mixed = frame[index] + gain_ * echo->second[index];
        frame[index] = static_cast<std::int16_t>(std::clamp(std::lround(mixed), -32768L, 32767L));
    }
}

void LoopbackAudioDevice::writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros)
{
    FileAudioDevice::writePlayoutFrame(frame, dueMicros);
    std::lock_guard lock(mutex_);
    played_[dueMicros].assign(frame, frame + frameSamples);
    // Nothing older than the delay is heard again, whether or not the capture runs.
    played_.erase(played_.begin(), played_.lower_bound(dueMicros - delayMicros_));
}

}  // namespace oskit
