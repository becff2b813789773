#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "oskit/media/FileAudioDevice.h"

// A file device that also measures what it plays: the loudest second's level in dBFS (the RMS of
// its samples against full scale) and how many seconds were above the level of speech.
class MeteredFileAudioDevice : public oskit::FileAudioDevice {
public:
    // Quieter than this is no speech: the codecs' comfort noise and echo remainders stay below it.
    static constexpr double speechDbfs = -50.0;

    MeteredFileAudioDevice(std::string inputPath, std::string outputPath);
    ~MeteredFileAudioDevice() override;

    // None until a whole second was played.
    std::optional<double> loudestSecondDbfs() const;
    int secondsOfSpeech() const;
    // Forgets what was measured: the next measure starts now.
    void restartMeasure();

protected:
    void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) override;

private:
    static constexpr std::size_t framesPerSecond = 100;

    mutable std::mutex mutex_;
    double secondSquares_ = 0;
    std::size_t secondFrames_ = 0;
    std::optional<double> loudest_;
    int secondsOfSpeech_ = 0;
};
