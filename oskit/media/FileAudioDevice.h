#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/media/ClockedAudioDevice.h"

typedef struct sf_private_tag SNDFILE;

namespace oskit {

// Captures from a sound file (any rate and channel count libsndfile reads, brought to 16 kHz mono)
// and plays into a 16 kHz mono 16-bit WAV file. Either path may be empty: silence is captured, or
// played audio is dropped. After the input ends, silence is captured.
class FileAudioDevice : public ClockedAudioDevice {
public:
    FileAudioDevice(std::string inputPath, std::string outputPath);
    ~FileAudioDevice() override;  // stops the device and closes the output file

    bool isOpen() const { return inputOpened_ && outputOpened_; }
    bool inputFinished() const;
    std::size_t playedSamples() const;

protected:
    void readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros) override;
    void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) override;

private:
    bool loadInput(const std::string& path);
    bool openOutput(const std::string& path);

    bool inputOpened_ = true;
    bool outputOpened_ = true;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> input_;
    std::size_t inputPosition_ = 0;
    SNDFILE* output_ = nullptr;
    std::size_t playedSamples_ = 0;
};

}  // namespace oskit
