#pragma once
// Reading any audio file into mono 16-bit samples, and writing samples as an AAC track in an
// MPEG-4 file (or as PCM in a CAF file, or as MP3): what the file-backed microphone and
// loudspeaker stand on, and how the app's own sounds are made (FFmpeg's libraries).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oskit::device {

struct AudioSamples {
  int sampleRate = 0;
  std::vector<std::int16_t> mono;

  double duration() const { return sampleRate > 0 ? static_cast<double>(mono.size()) / sampleRate : 0; }
};

enum class AudioFileFormat {
  aacInMpeg4,  // ".m4a"
  pcmInCaf,    // ".caf", 16-bit big-endian samples
  mp3,         // ".mp3"
};

class AudioFileCodec {
 public:
  // Sound files come from other users and a decode holds the whole sound in memory: one longer
  // than this is refused. Voice messages, the longest sound the app plays, stop at a minute; the
  // rest leaves room for an encoder's padding and a recording stopped late.
  static constexpr double kLongestSeconds = 65;
  // Rates above this are refused, so that the longest sound stays a few megabytes: 192 kHz is the
  // highest rate recorded sound uses.
  static constexpr int kHighestSampleRate = 192000;
  static bool sampleRateAcceptable(int rate) { return rate > 0 && rate <= kHighestSampleRate; }

  // The file's first audio stream, mixed to one channel at the given rate (its own rate for 0).
  // Absent when the file cannot be opened, holds no audio, has a rate of 0 or below or above the
  // highest, or runs longer than longestSeconds.
  static std::optional<AudioSamples> decodeMono(const std::string& path, int sampleRate = 0,
                                                double longestSeconds = kLongestSeconds);
  // Seconds of the file's first audio stream as its container gives them, without decoding it
  // (decoded only when the container gives none); absent when the file holds no audio or its
  // sound runs longer than longestSeconds.
  static std::optional<double> durationOf(const std::string& path, double longestSeconds = kLongestSeconds);
  // An ".m4a" file with one AAC channel at the samples' rate; false when it cannot be written.
  static bool encodeAacFile(const AudioSamples& samples, const std::string& path) {
    return encodeFile(samples, path, AudioFileFormat::aacInMpeg4);
  }
  // One channel at the samples' rate in the given format; false when it cannot be written.
  static bool encodeFile(const AudioSamples& samples, const std::string& path, AudioFileFormat format);
  // A 16-bit PCM WAV file.
  static bool writeWavFile(const AudioSamples& samples, const std::string& path);
};

}  // namespace oskit::device
