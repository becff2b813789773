/*
 * Wraps one WebRTC audio processing instance. The setters pass a setting to it and remember the
 * setting only once it is accepted; the getters report the remembered copy. In each tick
 * analyzePlayout hands over the played frame as the echo reference, then processCapture cleans the
 * captured frame in place. Both do nothing while echo control and noise suppression are off. The
 * mutex guards the remembered settings, which the device's thread reads through anyEnabled.
 */
#include "VoiceEngine/AudioProcessor.h"

#include <algorithm>

#include "webrtc/modules/audio_processing/include/audio_processing.h"

#include "oskit/media/AudioDevice.h"

namespace voe {

namespace {

webrtc::NoiseSuppression::Level levelOf(webrtc::NsModes mode)
{
    switch (mode) {
    case webrtc::kNsLowSuppression:
        return webrtc::NoiseSuppression::kLow;
    case webrtc::kNsConference:
    case webrtc::kNsHighSuppression:
        return webrtc::NoiseSuppression::kHigh;
    case webrtc::kNsVeryHighSuppression:
        return webrtc::NoiseSuppression::kVeryHigh;
    // Covers the moderate and default modes. Unchanged does not get this far from
    // setNoiseSuppression, which swaps in the remembered mode first.
    default:
        return webrtc::NoiseSuppression::kModerate;
    }
}

void fill(webrtc::AudioFrame& target, const std::int16_t* frame)
{
    // The samples are copied, so the caller's buffer is free again on return.
    target.UpdateFrame(0, 0, frame, oskit::AudioDevice::frameSamples, oskit::AudioDevice::sampleRate,
                       webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadUnknown, 1);
}

}  // namespace

AudioProcessor::AudioProcessor() : apm_(webrtc::AudioProcessing::Create()) {}

// Defined here because the header only forward-declares webrtc::AudioProcessing, and unique_ptr
// needs the complete type to delete it.
AudioProcessor::~AudioProcessor() = default;

bool AudioProcessor::setEchoControl(bool enable, webrtc::EcModes mode)
{
    // Only the mobile canceller is offered; the unchanged and default modes mean it too.
    if (mode == webrtc::kEcConference || mode == webrtc::kEcAec) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (apm_->echo_control_mobile()->Enable(enable) != webrtc::AudioProcessing::kNoError) {
        return false;
    }
    echoEnabled_ = enable;
    return true;
}

void AudioProcessor::echoControl(bool& enabled, webrtc::EcModes& mode) const
{
    std::lock_guard lock(mutex_);
    enabled = echoEnabled_;
    mode = webrtc::kEcAecm;  // the only canceller offered
}

bool AudioProcessor::setEchoControlMode(webrtc::AecmModes mode, bool comfortNoise)
{
    std::lock_guard lock(mutex_);
    auto* control = apm_->echo_control_mobile();
    // The cast relies on both enums listing the routing modes in the same order.
    if (control->set_routing_mode(static_cast<webrtc::EchoControlMobile::RoutingMode>(mode)) != webrtc::AudioProcessing::kNoError
        || control->enable_comfort_noise(comfortNoise) != webrtc::AudioProcessing::kNoError) {
        return false;
    }
    routingMode_ = mode;
    comfortNoise_ = comfortNoise;
    return true;
}

void AudioProcessor::echoControlMode(webrtc::AecmModes& mode, bool& comfortNoise) const
{
    std::lock_guard lock(mutex_);
    mode = routingMode_;
    comfortNoise = comfortNoise_;
}

bool AudioProcessor::setNoiseSuppression(bool enable, webrtc::NsModes mode)
{
    std::lock_guard lock(mutex_);
    // Unchanged keeps the last accepted level: after very high, a call with unchanged sets very
    // high again.
    webrtc::NsModes chosen = mode == webrtc::kNsUnchanged ? noiseMode_ : mode;
    auto* suppression = apm_->noise_suppression();
    if (suppression->set_level(levelOf(chosen)) != webrtc::AudioProcessing::kNoError
        || suppression->Enable(enable) != webrtc::AudioProcessing::kNoError) {
        return false;
    }
    noiseEnabled_ = enable;
    noiseMode_ = chosen;
    return true;
}

void AudioProcessor::noiseSuppression(bool& enabled, webrtc::NsModes& mode) const
{
    std::lock_guard lock(mutex_);
    enabled = noiseEnabled_;
    mode = noiseMode_;
}

bool AudioProcessor::anyEnabled() const
{
    std::lock_guard lock(mutex_);
    return echoEnabled_ || noiseEnabled_;
}

void AudioProcessor::analyzePlayout(const std::int16_t* frame)
{
    if (!anyEnabled()) {
        return;
    }
    fill(playoutFrame_, frame);
    apm_->ProcessReverseStream(&playoutFrame_);
}

void AudioProcessor::processCapture(std::int16_t* frame, int echoDelayMillis)
{
    if (!anyEnabled()) {
        return;
    }
    fill(captureFrame_, frame);
    // The mobile canceller needs the delay set anew before each ProcessStream call.
    apm_->set_stream_delay_ms(echoDelayMillis);
    // On an error the caller's frame keeps its unprocessed samples, so the audio goes on
    // uncleaned.
    if (apm_->ProcessStream(&captureFrame_) == webrtc::AudioProcessing::kNoError) {
        std::copy_n(captureFrame_.data_, oskit::AudioDevice::frameSamples, frame);
    }
}

}  // namespace voe
