#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "webrtc/common_types.h"
#include "webrtc/modules/interface/module_common_types.h"

namespace webrtc {
class AudioProcessing;
}

namespace voe {

// Echo control for mobile and noise suppression of webrtc-audio-processing, on 10 ms frames at
// 16 kHz mono: the played frames are the echo's reference, the captured frames are cleaned.
class AudioProcessor {
public:
    AudioProcessor();
    ~AudioProcessor();
    AudioProcessor(const AudioProcessor&) = delete;
    AudioProcessor& operator=(const AudioProcessor&) = delete;

    bool isValid() const { return apm_ != nullptr; }

    bool setEchoControl(bool enable, webrtc::EcModes mode);
    void echoControl(bool& enabled, webrtc::EcModes& mode) const;
    bool setEchoControlMode(webrtc::AecmModes mode, bool comfortNoise);
    void echoControlMode(webrtc::AecmModes& mode, bool& comfortNoise) const;
    bool setNoiseSuppression(bool enable, webrtc::NsModes mode);
    void noiseSuppression(bool& enabled, webrtc::NsModes& mode) const;

    // On the device's thread, each tick's played frame before its captured one; echoDelayMillis
    // is what the device reports.
    void analyzePlayout(const std::int16_t* frame);
    void processCapture(std::int16_t* frame, int echoDelayMillis);

private:
    bool anyEnabled() const;

    std::unique_ptr<webrtc::AudioProcessing> apm_;
    mutable std::mutex mutex_;
    bool echoEnabled_ = false;
    webrtc::AecmModes routingMode_ = webrtc::kAecmSpeakerphone;
    bool comfortNoise_ = true;
    bool noiseEnabled_ = false;
    webrtc::NsModes noiseMode_ = webrtc::kNsModerateSuppression;
    webrtc::AudioFrame playoutFrame_;
    webrtc::AudioFrame captureFrame_;
};

}  // namespace voe
