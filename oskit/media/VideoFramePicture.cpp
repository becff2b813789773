#include "oskit/media/VideoFramePicture.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace oskit::media {

namespace {

struct ConvertedImage {
  uint8_t* planes[4] = {};
  int strides[4] = {};
  ~ConvertedImage() { av_freep(&planes[0]); }
};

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

VideoFramePicture::~VideoFramePicture() { sws_freeContext(scaler_); }

int VideoFramePicture::quarterTurns(const AVStream& stream) {
  const auto* matrix = reinterpret_cast<const int32_t*>(av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!matrix) return 0;
  const double degrees = -av_display_rotation_get(matrix);  // counter-clockwise in FFmpeg's terms
  if (!std::isfinite(degrees)) return 0;
  return ((static_cast<int>(std::lround(degrees / 90.0)) % 4) + 4) % 4;
}

// The scaler writes whole vector blocks: it converts into a padded buffer of its own, whose rows
// are then copied into the picture.
std::shared_ptr<ui::UIImage> VideoFramePicture::imageOf(const AVFrame& frame, int quarterTurns) {
  if (frame.width <= 0 || frame.height <= 0) return nullptr;
  scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                 frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return nullptr;
  ConvertedImage converted;
  if (av_image_alloc(converted.planes, converted.strides, frame.width, frame.height, AV_PIX_FMT_BGRA, 64) < 0) return nullptr;
  sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, converted.planes, converted.strides);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  uint8_t* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(pixels + std::ptrdiff_t(y) * stride, converted.planes[0] + std::ptrdiff_t(y) * converted.strides[0],
                std::size_t(frame.width) * 4);
  cairo_surface_mark_dirty(surface);
  if (quarterTurns % 4 != 0) surface = turned(surface, quarterTurns % 4);
  auto image = ui::UIImage::imageWithCGImage(surface, 1, ui::UIImageOrientation::up);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace oskit::media
