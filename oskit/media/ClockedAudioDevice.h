#pragma once

#include <memory>
#include <mutex>

#include "oskit/media/AudioDevice.h"
#include "oskit/media/AudioTickThread.h"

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

protected:
    // Each is called on its own thread, never concurrently with itself.
    // dueMicros is the monotonic clock time the frame is captured or played at.
    virtual void readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros) = 0;
    virtual void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) = 0;
    // Subclasses whose destructors free what the threads use call this first.
    void stopThreads();

private:
    std::mutex mutex_;
    std::unique_ptr<AudioTickThread> captureThread_;
    std::unique_ptr<AudioTickThread> playoutThread_;
};

}  // namespace oskit
