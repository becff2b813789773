#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sndfile.h>

#include "oskit/foundation/tests/ExternalTool.h"

// Speech for the tests, made by espeak-ng and brought to the engine's rate by sox, and the measures
// the tests compare signals with.
class SpeechSignal {
public:
    // A WAV file of the text spoken, 16-bit mono at the given rate, the same samples every time:
    // sox dithers with a fixed seed.
    static std::string make(const std::string& name, const std::string& text, int rate = 16000)
    {
        std::string raw = name + ".espeak.wav";
        std::string path = name + ".wav";
        ExternalTool::output("espeak-ng -w '" + raw + "' '" + text + "'");
        ExternalTool::output("sox -R '" + raw + "' -r " + std::to_string(rate) + " -c 1 -b 16 '" + path + "'");
        return path;
    }

    struct Samples {
        int rate = 0;
        std::vector<std::int16_t> mono;
    };

    static Samples read(const std::string& path)
    {
        Samples samples;
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file) {
            return samples;
        }
        std::vector<std::int16_t> all(static_cast<std::size_t>(info.frames * info.channels));
        sf_readf_short(file, all.data(), info.frames);
        sf_close(file);
        samples.rate = info.samplerate;
        for (std::size_t frame = 0; frame < static_cast<std::size_t>(info.frames); ++frame) {
            samples.mono.push_back(all[frame * static_cast<std::size_t>(info.channels)]);
        }
        return samples;
    }

    static void write(const std::string& path, const std::vector<std::int16_t>& mono, int rate)
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        sf_writef_short(file, mono.data(), static_cast<sf_count_t>(mono.size()));
        sf_close(file);
    }

    // Root mean square of each block of blockSamples.
    static std::vector<double> envelope(const std::vector<std::int16_t>& mono, std::size_t blockSamples)
    {
        std::vector<double> blocks;
        for (std::size_t start = 0; start + blockSamples <= mono.size(); start += blockSamples) {
            double sum = 0;
            for (std::size_t index = start; index < start + blockSamples; ++index) {
                sum += double(mono[index]) * mono[index];
            }
            blocks.push_back(std::sqrt(sum / double(blockSamples)));
        }
        return blocks;
    }

    static double energy(const std::vector<std::int16_t>& mono, std::size_t from, std::size_t to)
    {
        double sum = 0;
        for (std::size_t index = from; index < std::min(to, mono.size()); ++index) {
            sum += double(mono[index]) * mono[index];
        }
        return sum;
    }

    // Pearson's coefficient of a against b shifted later by lag entries, over a's length.
    static double correlation(const std::vector<double>& a, const std::vector<double>& b, std::size_t lag)
    {
        std::size_t count = std::min(a.size(), b.size() > lag ? b.size() - lag : 0);
        if (count < 2) {
            return 0;
        }
        double meanA = 0, meanB = 0;
        for (std::size_t i = 0; i < count; ++i) {
            meanA += a[i];
            meanB += b[i + lag];
        }
        meanA /= double(count);
        meanB /= double(count);
        double cross = 0, varA = 0, varB = 0;
        for (std::size_t i = 0; i < count; ++i) {
            cross += (a[i] - meanA) * (b[i + lag] - meanB);
            varA += (a[i] - meanA) * (a[i] - meanA);
            varB += (b[i + lag] - meanB) * (b[i + lag] - meanB);
        }
        return varA > 0 && varB > 0 ? cross / std::sqrt(varA * varB) : 0;
    }

    struct Match {
        double coefficient = -1;
        std::size_t lag = 0;
    };

    // The lag (in entries, up to maxLag) at which b follows a best.
    static Match bestMatch(const std::vector<double>& a, const std::vector<double>& b, std::size_t maxLag)
    {
        Match best;
        for (std::size_t lag = 0; lag <= maxLag; ++lag) {
            double coefficient = correlation(a, b, lag);
            if (coefficient > best.coefficient) {
                best = {coefficient, lag};
            }
        }
        return best;
    }

    static std::vector<double> toDouble(const std::vector<std::int16_t>& mono)
    {
        return std::vector<double>(mono.begin(), mono.end());
    }
};
