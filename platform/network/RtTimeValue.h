/*
 * Holds a signed time as two fields that the constructors and operators keep in one normal form.
 * Comparisons rely on that form and need no conversion to a single number.
 */
#pragma once
// Seconds and microseconds, kept normalised; a point in time or a duration.

#include <concepts>
#include <cstdint>

class CRtTimeValue {
public:
    CRtTimeValue() = default;
    // Catches integers of various widths, which would otherwise convert to double and pass through
    // int32_t.
    template <std::integral T>
    explicit CRtTimeValue(T aSec) : m_lSec(int64_t(aSec)) {}
    CRtTimeValue(int64_t aSec, int64_t aUsec) { Set(aSec, aUsec); }
    explicit CRtTimeValue(double aSec) { Set(aSec); }

    void Set(int64_t aSec, int64_t aUsec);
    void Set(double aSec);

    int64_t GetSec() const { return m_lSec; }
    int32_t GetUsec() const { return m_lUsec; }
    // Drops the fraction, so 900 us gives 0. Test for s_tvMax first: its seconds times 1000 do not
    // fit in int64_t.
    int64_t GetTotalInMsec() const { return m_lSec * 1000 + m_lUsec / 1000; }
    int64_t GetTotalInUsec() const { return m_lSec * 1000000 + m_lUsec; }

    CRtTimeValue& operator+=(const CRtTimeValue& aRight);
    CRtTimeValue& operator-=(const CRtTimeValue& aRight);
    friend CRtTimeValue operator+(const CRtTimeValue& aLeft, const CRtTimeValue& aRight)
    {
        return CRtTimeValue(aLeft.m_lSec + aRight.m_lSec, int64_t(aLeft.m_lUsec) + aRight.m_lUsec);
    }
    friend CRtTimeValue operator-(const CRtTimeValue& aLeft, const CRtTimeValue& aRight)
    {
        return CRtTimeValue(aLeft.m_lSec - aRight.m_lSec, int64_t(aLeft.m_lUsec) - aRight.m_lUsec);
    }
    friend bool operator==(const CRtTimeValue& a, const CRtTimeValue& b)
    {
        return a.m_lSec == b.m_lSec && a.m_lUsec == b.m_lUsec;
    }
    // Comparing seconds first is correct because the parts never differ in sign: -1 s and -500000
    // us sorts below -1 s and 0 us.
    friend bool operator<(const CRtTimeValue& a, const CRtTimeValue& b)
    {
        return a.m_lSec < b.m_lSec || (a.m_lSec == b.m_lSec && a.m_lUsec < b.m_lUsec);
    }
    friend bool operator!=(const CRtTimeValue& a, const CRtTimeValue& b) { return !(a == b); }
    friend bool operator>(const CRtTimeValue& a, const CRtTimeValue& b) { return b < a; }
    friend bool operator<=(const CRtTimeValue& a, const CRtTimeValue& b) { return !(b < a); }
    friend bool operator>=(const CRtTimeValue& a, const CRtTimeValue& b) { return !(a < b); }

    // Wall-clock time (gettimeofday). Timers do not use it: see CRtMonotonicClock.
    static CRtTimeValue GetTimeOfDay();

    static const CRtTimeValue s_tvZero;
    // Stands for "no deadline" in the timer queue; compare with it, but do not add to it, as the
    // seconds would overflow.
    static const CRtTimeValue s_tvMax;

private:
    void Normalize();

    int64_t m_lSec = 0;
    int32_t m_lUsec = 0;
};
