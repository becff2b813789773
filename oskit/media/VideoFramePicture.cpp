/*
 * Converts a decoded frame into a Cairo surface through libswscale and, when the track is stored
 * turned, redraws it upright. quarterTurns() reads the turn from the stream, and the caller passes
 * it to imageOf() with the frame. The scaler is carried from call to call, so one object must not
 * convert on two threads at once.
 */
#include "oskit/media/VideoFramePicture.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/macros.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace oskit::media {

namespace {

// Takes over the surface given and destroys it; the caller owns the one returned.
cairo_surface_t* turned(cairo_surface_t* surface, int turns) {
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const bool swap = turns % 2 == 1;
  cairo_surface_t* upright = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, swap ? h : w, swap ? w : h);
  cairo_t* cr = cairo_create(upright);
  // Turning about the origin moves the picture off the surface, and the shift brings it back. For
  // 64 × 48 and one turn, the corner (0, 0) lands on (48, 0) and (0, 48) on (0, 0).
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
  // A degenerate matrix gives NaN, which cannot be rounded to a whole number.
  if (!std::isfinite(degrees)) return 0;
  // The remainder keeps its sign in C++, so 4 is added: -90 degrees gives -1, then 3 clockwise
  // turns.
  return ((static_cast<int>(std::lround(degrees / 90.0)) % 4) + 4) % 4;
}

// The scaler writes whole vector blocks, past the end of a row: the picture's rows are padded to
// 64 bytes and followed by a spare row, in a buffer the surface frees with itself. The scaler
// writes straight into it.
std::shared_ptr<ui::UIImage> VideoFramePicture::imageOf(const AVFrame& frame, int quarterTurns) {
  if (frame.width <= 0 || frame.height <= 0) return nullptr;
  scaler_ = sws_getCachedContext(scaler_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
                                 frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return nullptr;
  // A width of 50 takes 200 bytes, padded to 256.
  const int stride = FFALIGN(frame.width * 4, 64);
  auto* pixels = static_cast<uint8_t*>(av_malloc(std::size_t(stride) * (std::size_t(frame.height) + 1)));
  if (!pixels) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, stride);
  static cairo_user_data_key_t pixelsKey;
  // Until the pixels are attached the surface does not own them, so both are freed here; later,
  // destroying the surface is enough.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(surface, &pixelsKey, pixels, av_free) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    av_free(pixels);
    return nullptr;
  }
  uint8_t* planes[4] = {pixels};
  int strides[4] = {stride};
  sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides);
  // Cairo has to be told of pixels written behind its back.
  cairo_surface_mark_dirty(surface);
  if (quarterTurns % 4 != 0) surface = turned(surface, quarterTurns % 4);
  auto image = ui::UIImage::imageWithCGImage(surface, 1, ui::UIImageOrientation::up);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace oskit::media
