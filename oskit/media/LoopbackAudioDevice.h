#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oskit/media/FileAudioDevice.h"

namespace oskit {

// A loudspeaker heard by its own microphone: what is played comes back into the capture a fixed
// time after it sounded (a whole number of frames, at least one), scaled by a gain, on top of the
// near-end sound read from the input file. The echo follows the clock, not the order the ticks run in.
class LoopbackAudioDevice : public FileAudioDevice {
public:
    LoopbackAudioDevice(std::string inputPath, std::string outputPath, int delayMillis, double gain);
    ~LoopbackAudioDevice() override;

    int echoDelayMillis() const override { return static_cast<int>(delayMicros_ / 1000); }

protected:
    void readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros) override;
    void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) override;

private:
    std::int64_t delayMicros_;
    double gain_;
    std::map<std::int64_t, std::vector<std::int16_t>> played_;  // by the tick they began to sound at
};

}  // namespace oskit
