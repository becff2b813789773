#include "ZULPro/view/message/voice/resources/VoiceSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/FileManager.h"

using oskit::device::AudioFileCodec;
using oskit::device::AudioFileFormat;
using oskit::device::AudioSamples;

namespace {

struct Tone {
    std::vector<double> frequencies;  // sounded together
    double seconds;                   // a tone without frequencies is a pause
};

// The tones one after the other, each faded in and out over 10 ms so that no edge clicks.
AudioSamples render(const std::vector<Tone>& tones)
{
    constexpr double kLevel = 0.4 * 32767;
    constexpr double kFadeSeconds = 0.01;
    AudioSamples out{VoiceSounds::SAMPLE_RATE, {}};
    for (const Tone& tone : tones) {
        const int count = static_cast<int>(tone.seconds * VoiceSounds::SAMPLE_RATE);
        const int fade = static_cast<int>(kFadeSeconds * VoiceSounds::SAMPLE_RATE);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / VoiceSounds::SAMPLE_RATE;
            double value = 0;
            for (double frequency : tone.frequencies) value += std::sin(2 * M_PI * frequency * t);
            if (!tone.frequencies.empty()) value /= static_cast<double>(tone.frequencies.size());
            const double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - i) / fade});
            out.mono.push_back(static_cast<std::int16_t>(kLevel * value * envelope));
        }
    }
    return out;
}

// Two rising notes.
AudioSamples newMessageChime() { return render({{{880}, 0.12}, {{1318.5}, 0.18}}); }

// One ring: two bursts of a two-note chord, then a pause, so that repeats ring in a rhythm.
AudioSamples callingRing()
{
    const std::vector<double> chord{440, 480};
    return render({{chord, 0.4}, {{}, 0.2}, {chord, 0.4}, {{}, 1.0}});
}

}  // namespace

bool VoiceSounds::writeInto(const std::filesystem::path& folder)
{
    return oskit::FileManager::createFolder(folder) &&
           AudioFileCodec::encodeFile(newMessageChime(), (folder / NEW_MESSAGE_FILE).string(), AudioFileFormat::pcmInCaf) &&
           AudioFileCodec::encodeFile(callingRing(), (folder / CALLING_FILE).string(), AudioFileFormat::mp3);
}
