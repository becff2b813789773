#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "oskit/media/FileAudioDevice.h"

namespace oskit {

// A loudspeaker heard by its own microphone: what is played comes back into the capture after a
// delay, scaled by a gain, on top of the near-end sound read from the input file.
class LoopbackAudioDevice : public FileAudioDevice {
public:
    LoopbackAudioDevice(std::string inputPath, std::string outputPath, int delayMillis, double gain);
    ~LoopbackAudioDevice() override;

    int echoDelayMillis() const override { return delayMillis_; }

protected:
    void readCaptureFrame(std::int16_t* frame) override;
    void writePlayoutFrame(const std::int16_t* frame) override;

private:
    int delayMillis_;
    double gain_;
    std::mutex mutex_;
    std::deque<std::int16_t> echoPath_;  // played samples on their way back, delay prefilled with silence
};

}  // namespace oskit
