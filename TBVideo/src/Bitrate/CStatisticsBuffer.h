#pragma once

#include <cstdint>
#include <vector>

// A window of bitrate samples. A sample packs an id in its low 32 bits and a bitrate in kbit/s in
// its high 32 bits. Samples beyond the capacity are dropped; the average is taken only from a full
// window, which it empties.
class CStatisticsBuffer {
public:
    explicit CStatisticsBuffer(std::int32_t capacity);

    static std::uint64_t MakeSample(std::int32_t id, std::int32_t bitrate);
    static std::int32_t SampleId(std::uint64_t sample);
    static std::int32_t SampleBitrate(std::uint64_t sample);

    bool Add(std::uint64_t sample);  // false when the window is full
    // Gives the first sample's id and the truncated mean bitrate; false when not full.
    bool TakeAverage(std::int32_t* id, std::int32_t* meanBitrate);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_samples.size()); }
    std::int32_t GetCapacity() const { return m_capacity; }

private:
    std::int32_t m_capacity;
    std::vector<std::uint64_t> m_samples;
};
