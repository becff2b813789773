/*
 * Simulates recording: the microphone's file is decoded beforehand, elapsed clock time decides how
 * much of it has been heard, and stop() encodes that stretch to the recorder's path. record()
 * prepares on demand if prepareToRecord() was not called. Switches on the shared input device make
 * creation, preparing, starting or encoding fail. The delegate learns the outcome from the main
 * queue.
 */
#include "oskit/device/AVAudioRecorder.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "oskit/device/AudioInputDevice.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
constexpr float kSilence = -160;
// Weak entries, so the list does not keep recorders alive; an entry may have expired.
std::vector<std::weak_ptr<AVAudioRecorder>> allRecorders;
}  // namespace

std::shared_ptr<AVAudioRecorder> AVAudioRecorder::initWithURL_settings(const std::string& path,
                                                                       const AudioRecorderSettings& settings,
                                                                       std::string& error) {
  if (const auto& refusal = AudioInputDevice::shared().creationError) {
    error = *refusal;
    return nullptr;
  }
  auto recorder = std::make_shared<AVAudioRecorder>(path, settings);
  allRecorders.push_back(recorder);
  return recorder;
}

AVAudioRecorder::AVAudioRecorder(std::string path, AudioRecorderSettings settings)
    : path_(std::move(path)), settings_(std::move(settings)) {}

bool AVAudioRecorder::prepareToRecord() {
  if (AudioInputDevice::shared().failsToPrepare || settings_.sampleRate <= 0) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  const auto& file = AudioInputDevice::shared().inputFile();
  // The microphone's file is the device's own, not a sound from outside: read whole.
  input_ = file ? AudioFileCodec::decodeMono(*file, static_cast<int>(settings_.sampleRate),
                                             std::numeric_limits<double>::infinity())
               : std::nullopt;
  // No input file, or one that cannot be decoded, counts as silence, so input_ is set whenever
  // recording runs.
  if (!input_) input_ = AudioSamples{static_cast<int>(settings_.sampleRate), {}};
  prepared_ = true;
  return true;
}

bool AVAudioRecorder::record() {
  if (recording_) return true;
  if (AudioInputDevice::shared().refusesToRecord || (!prepared_ && !prepareToRecord())) return false;
  startMicros_ = Clock::current()->monotonicMicros();
  recording_ = true;
  return true;
}

double AVAudioRecorder::currentTime() const {
  if (!recording_) return 0;
  return static_cast<double>(Clock::current()->monotonicMicros() - startMicros_) / 1e6;
}

void AVAudioRecorder::updateMeters() {
  if (!meteringEnabled_ || !recording_ || !input_) return;
  const auto rate = static_cast<std::size_t>(input_->sampleRate);
  // The window is the last tenth of a second: at a rate of 8000 after one second, samples 7200 to
  // 7999. Before a tenth has passed it starts at 0.
  const auto end = static_cast<std::size_t>(currentTime() * static_cast<double>(rate));
  const std::size_t begin = end > rate / 10 ? end - rate / 10 : 0;
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t at = begin; at < end; ++at, ++count) {
    // Past the end of the input there is silence; dividing by 32768 brings full scale to 1.
    const double sample = at < input_->mono.size() ? input_->mono[at] / 32768.0 : 0;
    sum += sample * sample;
  }
  const double rms = count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0;
  // The logarithm of zero is avoided, and quieter values are held at kSilence. An rms of 0.5 gives
  // about -6 dB.
  averagePower_ = rms > 0 ? std::max(kSilence, static_cast<float>(20 * std::log10(rms))) : kSilence;
}

float AVAudioRecorder::averagePowerForChannel(int) const { return averagePower_; }

void AVAudioRecorder::stop() {
  if (!recording_) return;
  AudioSamples recorded{input_->sampleRate, {}};
  // The length must be taken while recording_ is still true, since currentTime() returns 0
  // afterwards. Two seconds at 8000 make 16000 samples; an input of 12000 fills the front and the
  // remaining 4000 stay zero.
  recorded.mono.resize(static_cast<std::size_t>(currentTime() * input_->sampleRate), 0);
  const std::size_t heard = std::min(recorded.mono.size(), input_->mono.size());
  std::copy(input_->mono.begin(), input_->mono.begin() + static_cast<std::ptrdiff_t>(heard), recorded.mono.begin());
  recording_ = false;
  const bool encoded = !AudioInputDevice::shared().failsToEncode && AudioFileCodec::encodeAacFile(recorded, path_);
  const bool successfully = !AudioInputDevice::shared().finishesUnsuccessfully;
  // The platform tells of the finish on a later turn of the main loop.
  oskit::MainQueue::async([self = shared_from_this(), encoded, successfully] {
    // The captured self keeps the recorder alive until now; the delegate is looked up only here,
    // so one that has gone in the meantime is not called.
    auto delegate = self->delegate_.lock();
    if (!delegate) return;
    if (encoded) {
      delegate->audioRecorderDidFinishRecording_successfully(*self, successfully);
    } else {
      delegate->audioRecorderEncodeErrorDidOccur_error(*self, "The recording could not be encoded");
    }
  });
}

const std::vector<std::weak_ptr<AVAudioRecorder>>& AVAudioRecorder::recorders() { return allRecorders; }

void AVAudioRecorder::reset() { allRecorders.clear(); }

}  // namespace oskit::device
