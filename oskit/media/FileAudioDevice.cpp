/*
 * Feeds the capture side from a sound file held wholly in memory and writes played frames to a WAV
 * file. The constructor mixes the input down to mono, resamples it and opens the output, before
 * any tick can run; afterwards each tick copies the next frame out of input_ or appends one to
 * output_, as its direction asks. mutex_ covers the position and counter that the device's thread
 * advances while other threads query them.
 */
#include "oskit/media/FileAudioDevice.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

#include "oskit/media/AudioResampler.h"

namespace oskit {

FileAudioDevice::FileAudioDevice(std::string inputPath, std::string outputPath)
{
    if (!inputPath.empty()) {
        inputOpened_ = loadInput(inputPath);
    }
    if (!outputPath.empty()) {
        outputOpened_ = openOutput(outputPath);
    }
}

FileAudioDevice::~FileAudioDevice()
{
    // The tick calls this class's overrides, so it must have ended before the file closes and the
    // members go.
    stopThreads();
    if (output_) {
        sf_close(output_);
    }
}

namespace {

// Reads every frame as floats, where full scale is 1 whatever the file's format: libsndfile hands a
// float file to a 16-bit reader unscaled, so its speech would come out as silence. Past full scale,
// a sample is clipped.
std::vector<std::int16_t> readMono(SNDFILE* file, int channels)
{
    constexpr sf_count_t blockFrames = 4096;
    std::vector<float> block(static_cast<std::size_t>(blockFrames * channels));
    std::vector<std::int16_t> mono;
    sf_count_t frames;
    while ((frames = sf_readf_float(file, block.data(), blockFrames)) > 0) {
        for (sf_count_t frame = 0; frame < frames; ++frame) {
            double sum = 0;
            for (int channel = 0; channel < channels; ++channel) {
                sum += block[static_cast<std::size_t>(frame * channels + channel)];
            }
            // Averages the channels: stereo 0.5 and 0.25 give 32768 * 0.75 / 2 = 12288, while a
            // full 1.0 on both gives 32768 and is clamped to 32767 to fit.
            const double sample = std::round(32768.0 * sum / channels);
            mono.push_back(static_cast<std::int16_t>(std::clamp(sample, -32768.0, 32767.0)));
        }
    }
    return mono;
}

}  // namespace

bool FileAudioDevice::loadInput(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return false;
    }
    AudioResampler resampler(info.samplerate, sampleRate);
    // readMono divides by the channel count, and an invalid resampler would leave input_ empty
    // without a sign.
    bool usable = info.channels > 0 && resampler.isValid();
    std::vector<std::int16_t> mono;
    if (usable) {
        mono = readMono(file, info.channels);
    }
    sf_close(file);
    if (!usable) {
        return false;
    }
    resampler.process(mono.data(), mono.size(), input_);
    return true;
}

bool FileAudioDevice::openOutput(const std::string& path)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    output_ = sf_open(path.c_str(), SFM_WRITE, &info);
    return output_ != nullptr;
}

bool FileAudioDevice::inputFinished() const
{
    std::lock_guard lock(mutex_);
    return inputPosition_ >= input_.size();
}

std::size_t FileAudioDevice::playedSamples() const
{
    std::lock_guard lock(mutex_);
    return playedSamples_;
}

void FileAudioDevice::readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros)
{
    std::lock_guard lock(mutex_);
    // With 400 samples, three frames take 160, 160 and 80, the last padded with 80 zeros; later
    // ones take none, so the position stops at the end.
    std::size_t available = std::min(frameSamples, input_.size() - std::min(inputPosition_, input_.size()));
    std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(inputPosition_), available, frame);
    std::fill(frame + available, frame + frameSamples, std::int16_t{0});
    inputPosition_ += available;
}

void FileAudioDevice::writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros)
{
    std::lock_guard lock(mutex_);
    if (output_) {
        sf_writef_short(output_, frame, static_cast<sf_count_t>(frameSamples));
    }
    // Counts frames with no output file too.
    playedSamples_ += frameSamples;
}

}  // namespace oskit
