#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace oskit {

// A microphone and a loudspeaker: 16 kHz mono, 16-bit samples, 10 ms frames. Capture and playout
// each call their handler once a frame, on the device's own thread.
class AudioDevice {
public:
    static constexpr int sampleRate = 16000;
    static constexpr std::size_t frameSamples = 160;
    static constexpr std::int64_t framePeriodMicros = 10'000;

    using CaptureHandler = std::function<void(const std::int16_t* frame)>;  // frameSamples samples
    using PlayoutHandler = std::function<void(std::int16_t* frame)>;        // fills frameSamples samples

    virtual ~AudioDevice() = default;

    virtual bool startCapture(CaptureHandler handler) = 0;
    virtual void stopCapture() = 0;  // returns once the handler has run its last time
    virtual bool startPlayout(PlayoutHandler handler) = 0;
    virtual void stopPlayout() = 0;  // returns once the handler has run its last time

    // How long played audio takes to come back into the capture, as the device reports it; echo
    // control starts its search there.
    virtual int echoDelayMillis() const { return 0; }
};

// The device the platform gives the voice engine when it is not handed one.
class AudioDevices {
public:
    static std::shared_ptr<AudioDevice> current();         // a NullAudioDevice until one is installed
    static void install(std::shared_ptr<AudioDevice> device);  // nullptr brings back the null device
};

}  // namespace oskit
