/*
 * Takes each played frame after the base class has handled it, adds its energy to a running second
 * and turns each full second into one dBFS level. The playout thread updates the sums while
 * callers read or reset them, so one mutex guards them all.
 */
#include "ZULPro/app/MeteredFileAudioDevice.h"

#include <cmath>

MeteredFileAudioDevice::MeteredFileAudioDevice(std::string inputPath, std::string outputPath)
    : FileAudioDevice(std::move(inputPath), std::move(outputPath)) {}

MeteredFileAudioDevice::~MeteredFileAudioDevice() {
    // The playout thread measures into this object's members.
    stopThreads();
}

void MeteredFileAudioDevice::writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) {
    FileAudioDevice::writePlayoutFrame(frame, dueMicros);
    double squares = 0;
    for (std::size_t sample = 0; sample < frameSamples; ++sample) {
        const double value = frame[sample] / 32768.0;
        squares += value * value;
    }
    // The frame is summed before the lock is taken, so readers wait only for the short update.
    std::lock_guard lock(mutex_);
    secondSquares_ += squares;
    // A second still being filled shows in neither result.
    if (++secondFrames_ < framesPerSecond) return;
    // A steady sample value of 16384 is 0.5 of full scale, which gives an RMS of 0.5 and about -6
    // dBFS.
    const double rms = std::sqrt(secondSquares_ / static_cast<double>(framesPerSecond * frameSamples));
    // Digital silence has no level: it counts as far below any speech.
    const double dbfs = rms > 0 ? 20 * std::log10(rms) : -120.0;
    if (!loudest_ || dbfs > *loudest_) loudest_ = dbfs;
    if (dbfs > speechDbfs) ++secondsOfSpeech_;
    secondSquares_ = 0;
    secondFrames_ = 0;
}

std::optional<double> MeteredFileAudioDevice::loudestSecondDbfs() const {
    std::lock_guard lock(mutex_);
    return loudest_;
}

int MeteredFileAudioDevice::secondsOfSpeech() const {
    std::lock_guard lock(mutex_);
    return secondsOfSpeech_;
}

void MeteredFileAudioDevice::restartMeasure() {
    std::lock_guard lock(mutex_);
    secondSquares_ = 0;
    secondFrames_ = 0;
    loudest_.reset();
    secondsOfSpeech_ = 0;
}
