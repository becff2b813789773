// libFuzzer entry for the sound file decoder behind the voice player and the voice rows' lengths:
// the input is written as a received voice file and decoded at its own rate and at the
// recorder's, and its length read. Nothing decoded may run past the longest sound or come at a
// rate outside the accepted ones, and a length read must be a number within the longest.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/Logger.h"

namespace {

using oskit::device::AudioFileCodec;
using oskit::device::AudioSamples;

// One file in the temporary folder (TMPDIR) for the whole run, removed when the run ends. The name
// outlives the static destructors, so the removal at exit may still read it.
const std::string& soundPath() {
  static const std::string& path = *[] {
    auto* name = new std::string((std::filesystem::temp_directory_path() / "zul_fuzz_sound_XXXXXX").string());
    const int fd = ::mkstemp(name->data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { std::filesystem::remove(soundPath()); });
    return name;
  }();
  return path;
}

void check(const std::optional<AudioSamples>& samples, int askedRate) {
  if (!samples) return;
  if (!AudioFileCodec::sampleRateAcceptable(samples->sampleRate)) std::abort();
  if (askedRate > 0 && samples->sampleRate != askedRate) std::abort();
  if (samples->duration() > AudioFileCodec::kLongestSeconds + 1.0 / samples->sampleRate) std::abort();
}

}  // namespace

// FFmpeg's many words about broken files go to the log: only errors reach the terminal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  oskit::Logger::shared().setLevel(oskit::LogLevel::Error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(soundPath(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  const auto ownRate = AudioFileCodec::decodeMono(soundPath());
  check(ownRate, 0);
  // The recorder's rate: a sound read at all is read again resampled.
  if (ownRate) check(AudioFileCodec::decodeMono(soundPath(), 11025), 11025);
  if (const auto seconds = AudioFileCodec::durationOf(soundPath())) {
    if (!std::isfinite(*seconds) || *seconds < 0 || *seconds > AudioFileCodec::kLongestSeconds) std::abort();
  }
  return 0;
}
