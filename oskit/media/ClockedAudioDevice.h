#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "oskit/media/AudioDevice.h"
#include "oskit/foundation/PeriodicThread.h"

namespace oskit {

// An audio device paced by the oskit clock; subclasses say where captured frames come from and
// where played frames go. As in a phone's duplex audio driver, one thread serves both
// directions: each tick first asks for the frame to play, then hands over the frame captured, so
// the order and spacing echo control sees never depend on how the threads are scheduled, even when
// the ticks run late.
class ClockedAudioDevice : public AudioDevice {
public:
    ~ClockedAudioDevice() override;

    bool startCapture(CaptureHandler handler) override;
    void stopCapture() override;
    bool startPlayout(PlayoutHandler handler) override;
    void stopPlayout() override;

    bool isCapturing();
    bool isPlaying();
    // Blocks until every tick due at the clock's present time has run.
    void waitUntilCaughtUp();

protected:
    // Called on the device's thread, playout before capture within a tick.
    // dueMicros is the monotonic clock time of the tick: the captured frame was heard over the
    // period up to it, the played frame is heard over the period from it on.
    virtual void readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros) = 0;
    virtual void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) = 0;
    // Stops both directions and the thread; subclasses whose destructors free what the tick uses
    // call this first.
    void stopThreads();

private:
    void tick(std::int64_t dueMicros);
    void startTicking();
    void stopTickingWhenIdle();

    // Guards the thread and the handlers' changes; the tick never takes it.
    std::mutex mutex_;
    std::unique_ptr<PeriodicThread> thread_;
    // Held while a tick runs the handlers, so that a stopped handler has run its last time.
    std::mutex tickMutex_;
    CaptureHandler captureHandler_;
    PlayoutHandler playoutHandler_;
};

}  // namespace oskit
