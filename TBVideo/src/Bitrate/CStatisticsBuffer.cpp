/*
 * Collects packed samples up to a fixed capacity and yields their mean once full, after which the
 * window starts again empty.
 */
#include "TBVideo/src/Bitrate/CStatisticsBuffer.h"

#include <algorithm>

CStatisticsBuffer::CStatisticsBuffer(std::int32_t capacity) : m_capacity(std::max<std::int32_t>(capacity, 0))
{
    m_samples.reserve(static_cast<std::size_t>(m_capacity));
}

std::uint64_t CStatisticsBuffer::MakeSample(std::int32_t id, std::int32_t bitrate)
{
    // The id goes through a 32-bit unsigned type first, because a negative one would otherwise
    // sign-extend over the bitrate half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(bitrate)) << 32) |
           static_cast<std::uint32_t>(id);
}

std::int32_t CStatisticsBuffer::SampleId(std::uint64_t sample)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sample & 0xFFFFFFFFu));
}

std::int32_t CStatisticsBuffer::SampleBitrate(std::uint64_t sample)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sample >> 32));
}

bool CStatisticsBuffer::Add(std::uint64_t sample)
{
    if (GetCount() >= m_capacity) {
        return false;
    }
    m_samples.push_back(sample);
    return true;
}

bool CStatisticsBuffer::TakeAverage(std::int32_t* id, std::int32_t* meanBitrate)
{
    // The zero check also prevents a division by zero below. Samples of 100, 101 and 101 average
    // to 100.
    if (m_capacity == 0 || GetCount() < m_capacity) {
        return false;
    }
    std::int64_t sum = 0;
    for (std::uint64_t sample : m_samples) {
        sum += SampleBitrate(sample);
    }
    *id = SampleId(m_samples.front());
    *meanBitrate = static_cast<std::int32_t>(sum / GetCount());
    m_samples.clear();
    return true;
}
