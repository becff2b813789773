/*
 * Implements the arithmetic of a seconds-and-microseconds value and reads the wall clock. Set and
 * the compound operators end in Normalize, which gives each value a single representation.
 */
#include "platform/network/RtTimeValue.h"

#include <sys/time.h>

#include <atomic>
#include <limits>

const CRtTimeValue CRtTimeValue::s_tvZero;
const CRtTimeValue CRtTimeValue::s_tvMax(std::numeric_limits<int64_t>::max(), 999999);

namespace {
// Seconds of the previous reading, shared by every thread.
std::atomic<int64_t> s_lastReadingSec{0};

CRtTimeValue ReadWallClock()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return CRtTimeValue(int64_t(tv.tv_sec), int64_t(tv.tv_usec));
}
}  // namespace

void CRtTimeValue::Set(int64_t aSec, int64_t aUsec)
{
    m_lSec = aSec + aUsec / 1000000;
    m_lUsec = int32_t(aUsec % 1000000);
    Normalize();
}

// Truncates towards zero, so 1.5 gives 1 s and 500000 us, and -1.5 gives -1 s and -500000 us. The
// whole seconds must fit in int32_t.
void CRtTimeValue::Set(double aSec)
{
    const int32_t whole = int32_t(aSec);
    m_lSec = whole;
    m_lUsec = int32_t((aSec - whole) * 1000000);
    Normalize();
}

CRtTimeValue& CRtTimeValue::operator+=(const CRtTimeValue& aRight)
{
    Set(m_lSec + aRight.m_lSec, int64_t(m_lUsec) + aRight.m_lUsec);
    return *this;
}

CRtTimeValue& CRtTimeValue::operator-=(const CRtTimeValue& aRight)
{
    Set(m_lSec - aRight.m_lSec, int64_t(m_lUsec) - aRight.m_lUsec);
    return *this;
}

void CRtTimeValue::Normalize()
{
    while (m_lUsec >= 1000000) {
        ++m_lSec;
        m_lUsec -= 1000000;
    }
    while (m_lUsec <= -1000000) {
        --m_lSec;
        m_lUsec += 1000000;
    }
    // Makes both parts agree in sign: 1 s and -200000 us become 0 s and 800000 us; -1 s and 300000
    // us become 0 s and -700000 us. With 0 seconds, the microseconds alone carry the sign.
    if (m_lSec >= 1 && m_lUsec < 0) {
        --m_lSec;
        m_lUsec += 1000000;
    } else if (m_lSec < 0 && m_lUsec > 0) {
        ++m_lSec;
        m_lUsec -= 1000000;
    }
}

CRtTimeValue CRtTimeValue::GetTimeOfDay()
{
    CRtTimeValue now = ReadWallClock();
    const int64_t last = s_lastReadingSec.load(std::memory_order_relaxed);
    // A reading more than an hour ahead of the previous one is taken again once.
    if (last != 0 && now.GetSec() > last + 3600)
        now = ReadWallClock();
    // Stores the accepted reading even after a large jump, so the next call compares with the new
    // time.
    s_lastReadingSec.store(now.GetSec(), std::memory_order_relaxed);
    return now;
}
