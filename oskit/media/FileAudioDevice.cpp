#include "oskit/media/FileAudioDevice.h"

#include <algorithm>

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
    stopThreads();
    if (output_) {
        sf_close(output_);
    }
}

bool FileAudioDevice::loadInput(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return false;
    }
    bool usable = info.channels > 0 && info.samplerate > 0;
    std::vector<std::int16_t> mono;
    if (usable) {
        std::vector<std::int16_t> block(4096 * static_cast<std::size_t>(info.channels));
        sf_count_t frames;
        while ((frames = sf_readf_short(file, block.data(), 4096)) > 0) {
            for (sf_count_t frame = 0; frame < frames; ++frame) {
                int sum = 0;
                for (int channel = 0; channel < info.channels; ++channel) {
                    sum += block[static_cast<std::size_t>(frame * info.channels + channel)];
                }
                mono.push_back(static_cast<std::int16_t>(sum / info.channels));
            }
        }
    }
    sf_close(file);
    if (!usable) {
        return false;
    }
    AudioResampler resampler(info.samplerate, sampleRate);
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
    playedSamples_ += frameSamples;
}

}  // namespace oskit
