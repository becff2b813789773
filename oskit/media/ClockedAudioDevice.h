#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "oskit/media/AudioDevice.h"
#include "oskit/foundation/PeriodicThread.h"

namespace oskit {

// An audio device whose capture and playout threads are paced by the oskit clock; subclasses say
// where captured frames come from and where played frames go.
class ClockedAudioDevice : public AudioDevice {
public:
    ~ClockedAudioDevice() override;

    bool startCapture(CaptureHandler handler) override;
    void stopCapture() override;
    bool startPlayout(PlayoutHandler handler) override;
    void stopPlayout() override;

    bool isCapturing();
    bool isPlaying();
    // Blocks until both running threads have handled every frame due at the clock's present time.
    void waitUntilCaughtUp();
    // A capture that runs late hands over its echo that much later; a playout that runs late was
    // handed what it plays that much closer to when it is heard.
    int streamDelayMillis() const override;

protected:
    // Each is called on its own thread, never concurrently with itself.
    // dueMicros is the monotonic clock time the frame is captured or played at.
    virtual void readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros) = 0;
    virtual void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) = 0;
    // Subclasses whose destructors free what the threads use call this first.
    void stopThreads();

private:
    std::mutex mutex_;
    std::unique_ptr<PeriodicThread> captureThread_;
    std::unique_ptr<PeriodicThread> playoutThread_;
    std::atomic<std::int64_t> captureLateMicros_{0};
    std::atomic<std::int64_t> playoutLateMicros_{0};
};

}  // namespace oskit
