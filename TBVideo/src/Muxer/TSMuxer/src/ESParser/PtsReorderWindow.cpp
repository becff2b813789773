/*
 * Turns presentation times, entered in decoding order, into decoding times that do not run
 * backwards, by letting the smallest time held go next.
 */
#include "TBVideo/src/Muxer/TSMuxer/src/ESParser/PtsReorderWindow.h"

#include <algorithm>
#include <utility>

CPtsReorderWindow::Timing CPtsReorderWindow::Enter(std::int64_t pts, std::int64_t firstDuration) {
    At(m_count++) = pts;
    int smallest = 0;
    for (int age = 1; age < m_count; ++age)
        if (At(age) < At(smallest)) smallest = age;
    // Moves the smallest to the oldest place, where DropOldest removes it. With times 100, 400,
    // 200, 300 and a first duration of 100, the results are 0, 100, 200, 300, because the first
    // time stays in the window.
    std::swap(At(0), At(smallest));
    const std::int64_t candidate = At(0);

    if (!m_started) {
        m_started = true;
        m_previousDts = candidate - firstDuration;
        m_lastSmallest = m_previousDts - 450000;
        return {m_previousDts, firstDuration};
    }
    if (candidate < m_lastSmallest) {
        // Far back: a new time base. Hold the decoding time until the window has caught up.
        m_lastSmallest = candidate;
        if (m_count == kSize) DropOldest();
        return {m_previousDts, 0};
    }
    const std::int64_t dts = std::max(m_previousDts, candidate);
    const Timing timing{dts, dts - m_previousDts};
    m_previousDts = dts;
    DropOldest();
    return timing;
}

void CPtsReorderWindow::DropOldest() {
    m_oldest = (m_oldest + 1) % kSize;
    --m_count;
}

void CPtsReorderWindow::Reset() { *this = CPtsReorderWindow{}; }
