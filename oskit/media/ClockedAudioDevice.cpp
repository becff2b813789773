#include "oskit/media/ClockedAudioDevice.h"

#include <algorithm>
#include <vector>

#include "oskit/foundation/Clock.h"

namespace oskit {

ClockedAudioDevice::~ClockedAudioDevice()
{
    stopThreads();
}

bool ClockedAudioDevice::startCapture(CaptureHandler handler)
{
    std::lock_guard lock(mutex_);
    if (captureThread_ || !handler) {
        return false;
    }
    captureThread_ = std::make_unique<PeriodicThread>(framePeriodMicros, [this, handler = std::move(handler)](std::int64_t dueMicros) {
        std::int16_t frame[frameSamples];
        readCaptureFrame(frame, dueMicros);
        captureLateMicros_ = Clock::current()->monotonicMicros() - dueMicros;
        handler(frame);
    });
    return true;
}

void ClockedAudioDevice::stopCapture()
{
    std::unique_ptr<PeriodicThread> thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(captureThread_);
    }
    thread.reset();  // joined outside the lock: a tick may be waiting for it
}

bool ClockedAudioDevice::startPlayout(PlayoutHandler handler)
{
    std::lock_guard lock(mutex_);
    if (playoutThread_ || !handler) {
        return false;
    }
    playoutThread_ = std::make_unique<PeriodicThread>(framePeriodMicros, [this, handler = std::move(handler)](std::int64_t dueMicros) {
        std::int16_t frame[frameSamples] = {};
        playoutLateMicros_ = Clock::current()->monotonicMicros() - dueMicros;
        handler(frame);
        writePlayoutFrame(frame, dueMicros);
    });
    return true;
}

void ClockedAudioDevice::stopPlayout()
{
    std::unique_ptr<PeriodicThread> thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(playoutThread_);
    }
    thread.reset();
}

void ClockedAudioDevice::stopThreads()
{
    stopCapture();
    stopPlayout();
}

bool ClockedAudioDevice::isCapturing()
{
    std::lock_guard lock(mutex_);
    return captureThread_ != nullptr;
}

bool ClockedAudioDevice::isPlaying()
{
    std::lock_guard lock(mutex_);
    return playoutThread_ != nullptr;
}

int ClockedAudioDevice::streamDelayMillis() const
{
    const std::int64_t lateMicros = captureLateMicros_ - playoutLateMicros_;
    return static_cast<int>(std::max<std::int64_t>(0, echoDelayMillis() + lateMicros / 1000));
}

void ClockedAudioDevice::waitUntilCaughtUp()
{
    std::lock_guard lock(mutex_);
    if (captureThread_) {
        captureThread_->waitUntilCaughtUp();
    }
    if (playoutThread_) {
        playoutThread_->waitUntilCaughtUp();
    }
}

}  // namespace oskit
