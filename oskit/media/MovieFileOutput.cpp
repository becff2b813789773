/*
 * Turns pictures and clock readings into an H.264 stream in an MP4 file, by way of libswscale,
 * libavcodec and libavformat. The first picture appended opens the encoder and sets time zero; a
 * later one is scaled, stamped with the milliseconds since then and encoded, and the packets that
 * come out are written before the call returns. The first failure is kept and turns further
 * pictures away. finish() flushes the encoder, writes the trailer and hands that failure back.
 */
#include "oskit/media/MovieFileOutput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <filesystem>

#include "oskit/device/FFmpegLog.h"

namespace oskit::media {

namespace {
// Milliseconds: timestamps come from the clock.
constexpr AVRational kTimeBase{1, 1000};
// A nominal rate for the encoder; the timestamps alone decide when a picture shows.
constexpr int kFramesPerSecond = 30;
}  // namespace

// Holds the FFmpeg objects of one file. Some may still be null when open() stopped midway, and the
// destructor copes with that. The stream belongs to the format context, so it is not freed by
// itself.
struct MovieFileOutput::Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  int scalerWidth = 0, scalerHeight = 0;

  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      // Freeing the format context does not close its file, so the file is closed first.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

// YUV420P halves the colour planes in both directions, so the sides must be even: 101 becomes 100,
// and 1 or less becomes 2.
MovieFileOutput::MovieFileOutput(std::string path, int width, int height)
    : path_(std::move(path)), width_(std::max(2, width & ~1)), height_(std::max(2, height & ~1)) {}

MovieFileOutput::~MovieFileOutput() = default;

void MovieFileOutput::fail(const std::string& why) {
  // Later failures often follow from the first, so they do not replace it.
  if (!error_) error_ = ui::NSError{kErrorDomain, -1, why};
}

// On false the half-built encoder stays in encoder_; the caller records the error, which keeps
// open() from running again.
bool MovieFileOutput::open() {
  ffmpeg::FFmpegLog::sendToLog();
  encoder_ = std::make_unique<Encoder>();
  Encoder& e = *encoder_;
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  if (!h264 || avformat_alloc_output_context2(&e.format, nullptr, "mp4", path_.c_str()) < 0) return false;
  e.stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(h264);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!e.stream || !e.codec || !e.frame || !e.packet) return false;
  e.codec->width = width_;
  e.codec->height = height_;
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->time_base = kTimeBase;
  e.codec->framerate = {kFramesPerSecond, 1};
  e.codec->gop_size = kFramesPerSecond;
  e.codec->thread_count = 1;  // the same file on every run
  // MP4 keeps the codec's parameter sets in its header, not in the packets. The flag works only if
  // set before avcodec_open2.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(e.codec->priv_data, "preset", "ultrafast", 0);
  av_opt_set(e.codec->priv_data, "tune", "zerolatency", 0);
  if (avcodec_open2(e.codec, h264, nullptr) < 0) return false;
  // Copied after opening, since opening the codec creates those parameter sets.
  if (avcodec_parameters_from_context(e.stream->codecpar, e.codec) < 0) return false;
  e.stream->time_base = kTimeBase;
  e.frame->format = AV_PIX_FMT_YUV420P;
  e.frame->width = width_;
  e.frame->height = height_;
  if (av_frame_get_buffer(e.frame, 0) < 0) return false;
  if (avio_open(&e.format->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  return avformat_write_header(e.format, nullptr) >= 0;
}

bool MovieFileOutput::appendFrame(const ui::UIImage& image, std::int64_t monotonicMicros) {
  if (error_) return false;
  if (!encoder_ && !open()) {
    fail("the video file could not be started");
    return false;
  }
  Encoder& e = *encoder_;
  if (!firstMicros_) firstMicros_ = monotonicMicros;
  // With the first picture at 5,000,000 and this one at 5,033,400 the stamp is 33. The first gets
  // 0, which passes the next test because lastPts_ starts at -1.
  std::int64_t pts = (monotonicMicros - *firstMicros_) / 1000;
  if (pts <= lastPts_) return true;  // two frames in one millisecond: the first one stands
  cairo_surface_t* surface = image.CGImage();
  cairo_surface_flush(surface);
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // The scaler is bound to one source size. It fills the output in both directions, so a picture
  // of another shape is stretched.
  if (!e.scaler || e.scalerWidth != w || e.scalerHeight != h) {
    sws_freeContext(e.scaler);
    // Cairo's 32-bit pixels are B, G, R, A in memory on this little-endian machine.
    e.scaler = sws_getContext(w, h, AV_PIX_FMT_BGRA, width_, height_, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                              nullptr, nullptr);
    e.scalerWidth = w;
    e.scalerHeight = h;
  }
  // The encoder may still refer to the last picture's buffer; this call gives the frame a new one
  // in that case.
  if (!e.scaler || av_frame_make_writable(e.frame) < 0) {
    fail("a frame could not be converted");
    return false;
  }
  const uint8_t* rows[1] = {cairo_image_surface_get_data(surface)};
  int strides[1] = {cairo_image_surface_get_stride(surface)};
  sws_scale(e.scaler, rows, strides, 0, h, e.frame->data, e.frame->linesize);
  e.frame->pts = pts;
  lastPts_ = pts;
  if (avcodec_send_frame(e.codec, e.frame) < 0 || !drain(false)) {
    fail("a frame could not be encoded");
    return false;
  }
  ++frames_;
  return true;
}

bool MovieFileOutput::drain(bool flushing) {
  Encoder& e = *encoder_;
  while (true) {
    int status = avcodec_receive_packet(e.codec, e.packet);
    // EAGAIN means the encoder wants another picture first; the end of the stream is a good
    // outcome only while flushing.
    if (status == AVERROR(EAGAIN) || (flushing && status == AVERROR_EOF)) return true;
    if (status < 0) return false;
    // Writing the header may have changed the stream's time base, so the two can differ.
    av_packet_rescale_ts(e.packet, e.codec->time_base, e.stream->time_base);
    e.packet->stream_index = e.stream->index;
    if (av_interleaved_write_frame(e.format, e.packet) < 0) return false;
  }
}

std::optional<ui::NSError> MovieFileOutput::finish() {
  if (!error_ && frames_ == 0) fail("no frame was recorded");
  if (encoder_ && encoder_->codec && encoder_->format && encoder_->format->pb && !error_) {
    // A null frame makes the encoder give out what it still holds. The trailer comes last, as it
    // writes the index without which the MP4 cannot be played.
    if (avcodec_send_frame(encoder_->codec, nullptr) < 0 || !drain(true) || av_write_trailer(encoder_->format) < 0)
      fail("the video file could not be completed");
  }
  encoder_.reset();
  return error_;
}

}  // namespace oskit::media
