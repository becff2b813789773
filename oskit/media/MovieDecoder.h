#pragma once
// A movie file read packet by packet: its video as upright pictures with their times, its sound as
// the audio device's samples with theirs (microseconds from the movie's start). Movies come from
// outside: a file without a video stream, or whose pictures exceed the bounds, is refused before
// a picture buffer is sized; a packet that does not decode is skipped; a cut file ends where it is
// cut. Used by one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "oskit/device/FFmpegHandles.h"
#include "oskit/media/DecodedMovie.h"
#include "oskit/media/MovieSoundConverter.h"
#include "oskit/media/VideoFramePicture.h"

namespace oskit::media {

class MovieDecoder {
 public:
  static constexpr int kMaxPictureSide = 4096;
  static constexpr std::int64_t kMaxPicturePixels = 4096LL * 2304;

  enum class Step { more, end, failed };

  // Sound is left undecoded unless asked for.
  MovieDecoder(const std::string& path, bool withSound);

  bool isOpen() const { return error_.empty(); }
  // Why the file was refused or decoding stopped; empty while all is well.
  const std::string& error() const { return error_; }

  // Reads the next packet and appends what it decodes; at the end of the file the decoders give
  // what they still hold. A file that ends without one picture has failed.
  Step decodeNext(std::vector<MoviePicture>& pictures, std::vector<MovieSound>& sound);
  // The next packets are read from the key picture at or before the time.
  bool seekTo(std::int64_t micros);

 private:
  struct Track {
    int index = -1;
    ffmpeg::CodecContext codec;
  };

  bool open(const std::string& path, bool withSound);
  bool openTrack(Track& track, int index);
  bool receive(Track& track, std::vector<MoviePicture>& pictures, std::vector<MovieSound>& sound);
  bool takePicture(std::vector<MoviePicture>& pictures);
  void takeSound(std::vector<MovieSound>& sound);
  std::int64_t timeOf(const AVFrame& frame, const Track& track) const;
  Step fail(std::string why);

  ffmpeg::FormatInput input_;
  Track video_;
  Track sound_;
  ffmpeg::Packet packet_;
  ffmpeg::Frame frame_;
  VideoFramePicture picture_;
  MovieSoundConverter soundConverter_;
  int quarterTurns_ = 0;
  std::int64_t pictureDurationMicros_ = 0;
  std::int64_t originMicros_ = 0;
  bool draining_ = false;
  bool sawPicture_ = false;
  std::string error_;
};

}  // namespace oskit::media
