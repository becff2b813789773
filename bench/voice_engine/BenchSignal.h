#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// A second of voice-like sound at 16 kHz: a gliding tone under a little noise, the same every run.
inline std::vector<std::int16_t> benchSignal()
{
    std::vector<std::int16_t> samples(16000);
    std::uint32_t noise = 12345;
    double phase = 0;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        noise = noise * 1664525u + 1013904223u;
        phase += 2 * M_PI * (200 + 300 * std::sin(index / 4000.0)) / 16000;
        double envelope = 0.5 + 0.5 * std::sin(index / 800.0);
        samples[index] = static_cast<std::int16_t>(8000 * envelope * std::sin(phase) + ((noise >> 16) % 400) - 200);
    }
    return samples;
}
