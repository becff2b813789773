/*
 * Runs the hooks on one thread: OnThreadBegin, OnThreadLoop again and again until Stop clears the
 * running flag, then OnThreadEnd. Stop also cuts short a pause in WaitMillis, then joins.
 */
#include "TBVideo/src/Base/CTbThread.h"

#include <system_error>

#include "oskit/foundation/Clock.h"

CTbThread::~CTbThread()
{
    Stop();
}

bool CTbThread::Start()
{
    if (m_thread.joinable()) {
        return false;
    }
    m_clock = oskit::Clock::current();
    // Set before the thread exists; otherwise Run could find it false and skip the loop.
    m_running.store(true);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_running.store(false);
        return false;
    }
    return true;
}

void CTbThread::Stop()
{
    if (!m_thread.joinable()) {
        return;
    }
    {
        // Clearing the flag under the wait mutex keeps a waiter from missing the wake-up between
        // its check and its sleep.
        std::lock_guard lock(m_waitMutex);
        m_running.store(false);
    }
    m_wake.notify_all();
    m_thread.join();
}

bool CTbThread::WaitMillis(std::int64_t millis)
{
    std::int64_t deadline = m_clock->monotonicMicros() + millis * 1000;
    m_clock->waitUntil(m_waitMutex, m_wake, deadline, [this] { return !m_running.load(); });
    return m_running.load();
}

void CTbThread::Run()
{
    OnThreadBegin();
    while (m_running.load()) {
        OnThreadLoop();
    }
    OnThreadEnd();
}
