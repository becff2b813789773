#include "oskit/media/VideoPreviewImage.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "oskit/ui/UIImageCodec.h"

#include "oskit/device/FFmpegHandles.h"
#include "oskit/device/FFmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace oskit::media {

namespace {

using ffmpeg::CodecContext;
using ffmpeg::FormatInput;
using ffmpeg::Frame;
using ffmpeg::Packet;

struct Scaler {
  SwsContext* context = nullptr;
  ~Scaler() { sws_freeContext(context); }
};

// Clockwise quarter turns that make the stored picture upright (0 to 3).
int quarterTurns(const AVStream& stream) {
  const auto* matrix = reinterpret_cast<const int32_t*>(av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!matrix) return 0;
  const double degrees = -av_display_rotation_get(matrix);  // counter-clockwise in FFmpeg's terms
  if (!std::isfinite(degrees)) return 0;
  return ((static_cast<int>(std::lround(degrees / 90.0)) % 4) + 4) % 4;
}

bool decodeFirstFrame(AVFormatContext* format, int streamIndex, AVCodecContext* codec, AVFrame* frame) {
  Packet packet;
  while (av_read_frame(format, packet.packet) >= 0) {
    const bool ours = packet.packet->stream_index == streamIndex;
    const bool sent = ours && avcodec_send_packet(codec, packet.packet) >= 0;
    av_packet_unref(packet.packet);
    if (sent && avcodec_receive_frame(codec, frame) >= 0) return true;
  }
  avcodec_send_packet(codec, nullptr);
  return avcodec_receive_frame(codec, frame) >= 0;
}

struct ImageBuffer {
  uint8_t* planes[4] = {};
  int strides[4] = {};
  ~ImageBuffer() { av_freep(&planes[0]); }
};

// The scaler writes whole vector blocks: it converts into a padded buffer of its own, whose rows
// are then copied into the picture.
cairo_surface_t* toSurface(const AVFrame& frame) {
  Scaler scaler;
  scaler.context = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                  frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler.context) return nullptr;
  ImageBuffer converted;
  if (av_image_alloc(converted.planes, converted.strides, frame.width, frame.height, AV_PIX_FMT_BGRA, 64) < 0) return nullptr;
  sws_scale(scaler.context, frame.data, frame.linesize, 0, frame.height, converted.planes, converted.strides);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
  cairo_surface_flush(surface);
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(pixels + std::ptrdiff_t(y) * stride, converted.planes[0] + std::ptrdiff_t(y) * converted.strides[0],
                std::size_t(frame.width) * 4);
  cairo_surface_mark_dirty(surface);
  return surface;
}

cairo_surface_t* turned(cairo_surface_t* surface, int turns) {
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const bool swap = turns % 2 == 1;
  cairo_surface_t* upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, swap ? h : w, swap ? w : h);
  cairo_t* cr = cairo_create(upright);
  if (turns == 1) cairo_translate(cr, h, 0);
  if (turns == 2) cairo_translate(cr, w, h);
  if (turns == 3) cairo_translate(cr, 0, w);
  cairo_rotate(cr, turns * M_PI / 2);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return upright;
}

}  // namespace

std::shared_ptr<ui::UIImage> VideoPreviewImage::imageAtTimeZero(const std::string& path) {
  ffmpeg::FFmpegLog::sendToLog();
  FormatInput input;
  if (avformat_open_input(&input.context, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  if (avformat_find_stream_info(input.context, nullptr) < 0) return nullptr;
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0 || !decoder) return nullptr;
  const AVStream& stream = *input.context->streams[index];
  const int64_t pixels = int64_t(stream.codecpar->width) * stream.codecpar->height;
  if (pixels <= 0 || pixels > ui::UIImageCodec::kMaxPixels) return nullptr;
  CodecContext codec;
  codec.context = avcodec_alloc_context3(decoder);
  if (!codec.context || avcodec_parameters_to_context(codec.context, stream.codecpar) < 0 ||
      avcodec_open2(codec.context, decoder, nullptr) < 0)
    return nullptr;
  Frame frame;
  if (!decodeFirstFrame(input.context, index, codec.context, frame.frame)) return nullptr;
  if (int64_t(frame.frame->width) * frame.frame->height > ui::UIImageCodec::kMaxPixels) return nullptr;
  cairo_surface_t* surface = toSurface(*frame.frame);
  if (!surface) return nullptr;
  if (const int turns = quarterTurns(stream)) surface = turned(surface, turns);
  auto image = ui::UIImage::imageWithCGImage(surface, 1, ui::UIImageOrientation::up);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace oskit::media
