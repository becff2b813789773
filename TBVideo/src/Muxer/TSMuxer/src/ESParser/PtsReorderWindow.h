#pragma once

#include <array>
#include <cstdint>

// Derives decoding times from presentation times of pictures that may come reordered: the smallest
// of the last eight presentation times is the next decoding time.
class CPtsReorderWindow {
public:
    struct Timing {
        std::int64_t dts;
        std::int64_t duration;
    };

    // firstDuration is the duration assumed before the first picture.
    Timing Enter(std::int64_t pts, std::int64_t firstDuration);
    void Reset();

private:
    static constexpr int kSize = 8;

    std::int64_t& At(int age) { return m_values[static_cast<std::size_t>((m_oldest + age) % kSize)]; }
    void DropOldest();

    std::array<std::int64_t, kSize> m_values{};
    int m_oldest = 0;
    int m_count = 0;
    bool m_started = false;
    std::int64_t m_previousDts = 0;
    std::int64_t m_lastSmallest = 0;
};
