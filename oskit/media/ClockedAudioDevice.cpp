/*
 * Drives playout and capture from one periodic thread, kept while either handler is set. Starting
 * a direction stores its handler, then creates the thread if there is none; stopping clears the
 * handler and joins the thread once both are gone. Locks go mutex_ first, then tickMutex_, so a
 * handler, which runs under tickMutex_, must not call the start, stop or query methods.
 */
#include "oskit/media/ClockedAudioDevice.h"

namespace oskit {

ClockedAudioDevice::~ClockedAudioDevice()
{
    stopThreads();
}

bool ClockedAudioDevice::startCapture(CaptureHandler handler)
{
    std::lock_guard lock(mutex_);
    // A direction has one handler at a time: a second start is refused until the first is stopped.
    if (captureHandler_ || !handler) {
        return false;
    }
    {
        std::lock_guard tickLock(tickMutex_);
        captureHandler_ = std::move(handler);
    }
    startTicking();
    return true;
}

void ClockedAudioDevice::stopCapture()
{
    std::lock_guard lock(mutex_);
    {
        // Waits out a tick in progress, so the old handler cannot be running once this returns.
        std::lock_guard tickLock(tickMutex_);
        captureHandler_ = nullptr;
    }
    stopTickingWhenIdle();
}

bool ClockedAudioDevice::startPlayout(PlayoutHandler handler)
{
    std::lock_guard lock(mutex_);
    if (playoutHandler_ || !handler) {
        return false;
    }
    {
        std::lock_guard tickLock(tickMutex_);
        playoutHandler_ = std::move(handler);
    }
    startTicking();
    return true;
}

void ClockedAudioDevice::stopPlayout()
{
    std::lock_guard lock(mutex_);
    {
        std::lock_guard tickLock(tickMutex_);
        playoutHandler_ = nullptr;
    }
    stopTickingWhenIdle();
}

void ClockedAudioDevice::stopThreads()
{
    stopCapture();
    stopPlayout();
}

bool ClockedAudioDevice::isCapturing()
{
    std::lock_guard lock(mutex_);
    return captureHandler_ != nullptr;
}

bool ClockedAudioDevice::isPlaying()
{
    std::lock_guard lock(mutex_);
    return playoutHandler_ != nullptr;
}

void ClockedAudioDevice::waitUntilCaughtUp()
{
    // Keeping the lock while waiting stops another thread from destroying thread_ meanwhile.
    std::lock_guard lock(mutex_);
    if (thread_) {
        thread_->waitUntilCaughtUp();
    }
}

void ClockedAudioDevice::tick(std::int64_t dueMicros)
{
    std::lock_guard tickLock(tickMutex_);
    if (playoutHandler_) {
        // Zeroed, so whatever a handler leaves unfilled plays as silence.
        std::int16_t frame[frameSamples] = {};
        playoutHandler_(frame);
        writePlayoutFrame(frame, dueMicros);
    }
    if (captureHandler_) {
        std::int16_t frame[frameSamples];
        readCaptureFrame(frame, dueMicros);
        captureHandler_(frame);
    }
}

// A direction started while the other runs joins its ticks.
void ClockedAudioDevice::startTicking()
{
    if (!thread_) {
        thread_ = std::make_unique<PeriodicThread>(framePeriodMicros, [this](std::int64_t dueMicros) { tick(dueMicros); });
    }
}

// Joined under the lock: the tick never takes it.
void ClockedAudioDevice::stopTickingWhenIdle()
{
    if (!captureHandler_ && !playoutHandler_) {
        thread_.reset();
    }
}

}  // namespace oskit
