/*
 * Demuxes a movie with FFmpeg and turns its packets into timed pictures and sound. Opening checks
 * the declared picture size, opens a decoder for each chosen stream and notes the container's
 * start time, which timeOf later subtracts. Each decodeNext then sends one packet to its track's
 * decoder, and receive empties that decoder through takePicture or takeSound. A failure is kept in
 * error_, which ends the decoder's use for good: isOpen turns false, and decodeNext and seekTo
 * refuse from then on.
 */
#include "oskit/media/MovieDecoder.h"

#include <algorithm>

#include "oskit/device/FFmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace oskit::media {

namespace {

constexpr AVRational kMicros{1, 1'000'000};
// Times from the file are kept within some years of the start, and a picture within ten seconds,
// so that sums of them cannot overflow.
constexpr std::int64_t kLatestMicros = std::int64_t{1} << 48;
constexpr std::int64_t kLongestPictureMicros = 10'000'000;

// The area bound is tighter than the two sides together: 4096 x 2304 passes, 4096 x 4096 does not.
bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= MovieDecoder::kMaxPictureSide && height <= MovieDecoder::kMaxPictureSide &&
         width * height <= MovieDecoder::kMaxPicturePixels;
}

}  // namespace

MovieDecoder::MovieDecoder(const std::string& path, bool withSound) { open(path, withSound); }

bool MovieDecoder::open(const std::string& path, bool withSound) {
  ffmpeg::FFmpegLog::sendToLog();
  if (input_.openMediaFile(path) < 0 ||
      avformat_find_stream_info(input_.context, nullptr) < 0) {
    fail("the file cannot be read as a movie");
    return false;
  }
  const int videoIndex = av_find_best_stream(input_.context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex < 0) {
    fail("the file holds no video");
    return false;
  }
  // Checked on the declared size before a decoder exists; takePicture checks again, since a stream
  // can change size midway.
  const AVCodecParameters& parameters = *input_.context->streams[videoIndex]->codecpar;
  if (!pictureSizeAllowed(parameters.width, parameters.height)) {
    fail("the video's pictures are too large");
    return false;
  }
  if (!openTrack(video_, videoIndex)) {
    fail("the video cannot be decoded");
    return false;
  }
  const AVStream& videoStream = *input_.context->streams[videoIndex];
  quarterTurns_ = VideoFramePicture::quarterTurns(videoStream);
  // One picture's length is the inverse of the rate: 25 frames a second give 40,000 microseconds.
  // Without a usable rate it stays 0.
  if (videoStream.avg_frame_rate.num > 0 && videoStream.avg_frame_rate.den > 0)
    pictureDurationMicros_ =
        std::clamp<std::int64_t>(av_rescale_q(1, av_inv_q(videoStream.avg_frame_rate), kMicros), 0, kLongestPictureMicros);
  if (withSound) {
    const int soundIndex = av_find_best_stream(input_.context, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    // A movie whose sound cannot be decoded still plays its pictures.
    if (soundIndex >= 0 && !openTrack(sound_, soundIndex)) sound_.index = -1;
  }
  if (input_.context->start_time != AV_NOPTS_VALUE)
    originMicros_ = std::clamp(av_rescale_q(input_.context->start_time, AV_TIME_BASE_Q, kMicros), -kLatestMicros, kLatestMicros);
  return true;
}

bool MovieDecoder::openTrack(Track& track, int index) {
  const AVCodecParameters& parameters = *input_.context->streams[index]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
  if (!decoder) return false;
  track.codec.context = avcodec_alloc_context3(decoder);
  if (!track.codec.context || avcodec_parameters_to_context(track.codec.context, &parameters) < 0) return false;
  // Makes the decoder itself refuse larger frames before allocating them.
  if (track.codec.context->codec_type == AVMEDIA_TYPE_VIDEO) track.codec.context->max_pixels = kMaxPicturePixels;
  if (avcodec_open2(track.codec.context, decoder, nullptr) < 0) return false;
  // Set last, so an index of 0 or more means a decoder that is ready.
  track.index = index;
  return true;
}

MovieDecoder::Step MovieDecoder::decodeNext(std::vector<MoviePicture>& pictures, std::vector<MovieSound>& sound) {
  if (!isOpen()) return Step::failed;
  if (draining_) return Step::end;
  const bool read = av_read_frame(input_.context, packet_.packet) >= 0;
  if (!read) {
    // The end of the file, or where a cut file stops.
    draining_ = true;
    for (Track* track : {&video_, &sound_}) {
      if (track->index < 0) continue;
      // A null packet tells the decoder that no more input comes, so receive then gets the frames
      // it still held.
      avcodec_send_packet(track->codec.context, nullptr);
      if (!receive(*track, pictures, sound)) return Step::failed;
    }
    return sawPicture_ ? Step::end : fail("the file holds no picture that can be decoded");
  }
  Track* track = packet_.packet->stream_index == video_.index   ? &video_
                 : packet_.packet->stream_index == sound_.index ? &sound_
                                                                : nullptr;
  const bool sent = track && avcodec_send_packet(track->codec.context, packet_.packet) >= 0;
  // av_read_frame hands over a new reference each time, so it is released whether or not the
  // packet was sent.
  av_packet_unref(packet_.packet);
  if (sent && !receive(*track, pictures, sound)) return Step::failed;
  return Step::more;
}

bool MovieDecoder::receive(Track& track, std::vector<MoviePicture>& pictures, std::vector<MovieSound>& sound) {
  // Any negative result ends the loop, be it a need for more input, the end or an error; only a
  // refused picture makes this return false.
  while (avcodec_receive_frame(track.codec.context, frame_.frame) >= 0) {
    bool taken = true;
    if (&track == &video_)
      taken = takePicture(pictures);
    else
      takeSound(sound);
    av_frame_unref(frame_.frame);
    if (!taken) return false;
  }
  return true;
}

bool MovieDecoder::takePicture(std::vector<MoviePicture>& pictures) {
  const AVFrame& frame = *frame_.frame;
  if (!pictureSizeAllowed(frame.width, frame.height)) {
    fail("the video's pictures are too large");
    return false;
  }
  auto image = picture_.imageOf(frame, quarterTurns_);
  if (!image) return true;  // a picture the scaler refuses is skipped
  // Seeking does not reset this, so reaching the end again without a picture is no failure once
  // one has been seen.
  sawPicture_ = true;
  pictures.push_back({timeOf(frame, video_), pictureDurationMicros_, std::move(image)});
  return true;
}

void MovieDecoder::takeSound(std::vector<MovieSound>& sound) {
  MovieSound piece{timeOf(*frame_.frame, sound_), {}};
  if (soundConverter_.append(*frame_.frame, piece.samples) && !piece.samples.empty())
    sound.push_back(std::move(piece));
}

// Rescales the stamp and counts it from the movie's start: stamp 180,000 in units of 1/90,000
// second is 2,000,000 microseconds, and with an origin of 1,400,000 gives 600,000. Stamps before
// the origin and missing ones give 0.
std::int64_t MovieDecoder::timeOf(const AVFrame& frame, const Track& track) const {
  const std::int64_t stamp = frame.best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) return 0;
  const AVRational base = input_.context->streams[track.index]->time_base;
  const std::int64_t micros = av_rescale_q(stamp, base, kMicros);  // INT64_MIN where it overflows
  return std::clamp(micros, originMicros_, originMicros_ + kLatestMicros) - originMicros_;
}

bool MovieDecoder::seekTo(std::int64_t micros) {
  if (!isOpen()) return false;
  // The origin is added back because the container seeks in the file's own times.
  const std::int64_t target =
      av_rescale_q(std::clamp<std::int64_t>(micros, 0, kLatestMicros) + originMicros_, kMicros, AV_TIME_BASE_Q);
  if (av_seek_frame(input_.context, -1, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  // Drops frames from the old position and lets decoders that were drained accept packets again.
  for (Track* track : {&video_, &sound_})
    if (track->index >= 0) avcodec_flush_buffers(track->codec.context);
  soundConverter_.reset();
  draining_ = false;
  return true;
}

MovieDecoder::Step MovieDecoder::fail(std::string why) {
  error_ = std::move(why);
  return Step::failed;
}

}  // namespace oskit::media
