#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace oskit {
class Clock;
}

// A worker thread with three overridable steps: OnThreadBegin once, OnThreadLoop as long as the
// thread runs, OnThreadEnd once. A subclass must call Stop in its own destructor, so that no step
// runs on a half-destroyed object; the base destructor stops as a last resort.
class CTbThread {
public:
    CTbThread() = default;
    virtual ~CTbThread();
    CTbThread(const CTbThread&) = delete;
    CTbThread& operator=(const CTbThread&) = delete;

    // Starts the thread; false when it could not be created or one already runs.
    bool Start();
    // Asks the thread to end, wakes it from WaitMillis and joins it. Nothing happens without a thread.
    void Stop();
    bool IsRunning() const { return m_running.load(); }

protected:
    virtual int OnThreadBegin() { return 0; }
    virtual int OnThreadLoop() { return 0; }
    virtual int OnThreadEnd() { return 0; }

    // Paces a loop on the oskit clock: waits the given milliseconds, or less when Stop is called.
    // Answers whether the thread is still running.
    bool WaitMillis(std::int64_t millis);

private:
    void Run();

    std::atomic<bool> m_running{false};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    std::shared_ptr<oskit::Clock> m_clock;
    std::thread m_thread;
};
