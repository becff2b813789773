#include "oskit/media/LoopbackAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace oskit {

LoopbackAudioDevice::LoopbackAudioDevice(std::string inputPath, std::string outputPath, int delayMillis, double gain)
    : FileAudioDevice(std::move(inputPath), std::move(outputPath)),
      delayMillis_(std::max(delayMillis, 0)),
      gain_(gain),
      echoPath_(static_cast<std::size_t>(delayMillis_) * sampleRate / 1000, std::int16_t{0})
{
}

LoopbackAudioDevice::~LoopbackAudioDevice()
{
    stopThreads();
}

void LoopbackAudioDevice::readCaptureFrame(std::int16_t* frame)
{
    FileAudioDevice::readCaptureFrame(frame);
    std::lock_guard lock(mutex_);
    for (std::size_t index = 0; index < frameSamples && !echoPath_.empty(); ++index) {
        double mixed = frame[index] + gain_ * echoPath_.front();
        echoPath_.pop_front();
        frame[index] = static_cast<std::int16_t>(std::clamp(std::lround(mixed), -32768L, 32767L));
    }
}

void LoopbackAudioDevice::writePlayoutFrame(const std::int16_t* frame)
{
    FileAudioDevice::writePlayoutFrame(frame);
    std::lock_guard lock(mutex_);
    echoPath_.insert(echoPath_.end(), frame, frame + frameSamples);
}

}  // namespace oskit
