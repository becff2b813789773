/*
 * Paints a test scene straight into a two-plane pixel buffer: a plain tinted background, a square
 * stamp encoding the picture number and camera, and the camera's name beneath it. The steps run in
 * that order because each paints over the one before. Only the rendered name is kept between
 * pictures, since the rest is cheap to redraw.
 */
#include "oskit/device/SyntheticCameraSource.h"

#include <algorithm>
#include <cstring>

#include "oskit/device/VideoStampLayout.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIFont.h"

namespace oskit::device {

namespace {

constexpr std::uint8_t kSceneBlack = 16;
constexpr std::uint8_t kSceneWhite = 235;
constexpr std::uint8_t kSceneBackground = 190;

// Nothing is clipped, so the box must lie inside the plane. Chroma is left alone, which is why the
// stamp keeps the background's tint.
void fillLumaBox(CVPixelBuffer& buffer, std::size_t left, std::size_t top, std::size_t size, std::uint8_t luma) {
  auto* plane = buffer.baseAddressOfPlane(0);
  const std::size_t stride = buffer.bytesPerRowOfPlane(0);
  for (std::size_t y = top; y < top + size; ++y) std::memset(plane + y * stride + left, luma, size);
}

}  // namespace

SyntheticCameraSource::SyntheticCameraSource(AVCaptureDevicePosition camera)
    : camera_(camera), name_(camera == AVCaptureDevicePosition::front ? "front" : "back") {}

void SyntheticCameraSource::drawPicture(CVPixelBuffer& buffer, std::uint64_t pictureNumber) {
  const std::size_t width = buffer.width();
  const std::size_t height = buffer.height();
  const std::size_t stride = buffer.bytesPerRowOfPlane(0);
  auto* luma = buffer.baseAddressOfPlane(0);
  auto* chroma = buffer.baseAddressOfPlane(1);
  if (!luma || !chroma) return;
  // A cool background for the front camera, a warm one for the back, for people telling them apart.
  const std::uint8_t cb = camera_ == AVCaptureDevicePosition::front ? 150 : 110;
  const std::uint8_t cr = camera_ == AVCaptureDevicePosition::front ? 110 : 145;
  for (std::size_t y = 0; y < height; ++y) std::memset(luma + y * stride, kSceneBackground, width);
  // One cb/cr pair covers two by two pixels, so a 640 by 480 picture takes 320 by 240 pairs.
  for (std::size_t y = 0; y < height / 2; ++y)
    for (std::size_t x = 0; x < width / 2; ++x) {
      chroma[y * stride + 2 * x] = cb;
      chroma[y * stride + 2 * x + 1] = cr;
    }

  // The stamp is three quarters of the shorter side, centred; the name goes below it.
  constexpr std::size_t span = VideoStampLayout::spanCells;
  // Cells are whole pixels, so the division rounds down and the stamp may come out a little under
  // three quarters. For 640 by 480 it has at most 360 pixels a side.
  const std::size_t cell = std::min(width, height) * 3 / 4 / span;
  // A picture too small for one-pixel cells keeps just its background, without stamp or name.
  if (cell == 0) return;
  const std::size_t left = (width - cell * span) / 2;
  const std::size_t top = (height - cell * span) / 2;
  fillLumaBox(buffer, left, top, cell * span, kSceneWhite);
  const auto inner = VideoStampLayout::encode({static_cast<std::uint32_t>(pictureNumber), camera_ == AVCaptureDevicePosition::front});
  constexpr int grid = VideoStampLayout::gridCells;
  for (int row = 0; row < grid; ++row)
    for (int column = 0; column < grid; ++column) {
      const bool ring = row == 0 || column == 0 || row == grid - 1 || column == grid - 1;
      // The ring test must come first: inner has no entries for the outer cells, and row - 1 would
      // be -1 in the first row.
      const bool black = ring || inner[row - 1][column - 1];
      // The + 1 leaves one white cell at the left and top, separating the black ring from the
      // background.
      fillLumaBox(buffer, left + (column + 1) * cell, top + (row + 1) * cell, cell, black ? kSceneBlack : kSceneWhite);
    }
  drawName(buffer, top + cell * span);
}

void SyntheticCameraSource::drawName(CVPixelBuffer& buffer, std::size_t stampBottom) {
  const std::size_t margin = buffer.height() - stampBottom;
  const double fontSize = static_cast<double>(margin) * 0.6;
  // A margin of 13 pixels gives 7.8 and no name; 14 gives 8.4 and is drawn.
  if (fontSize < 8) return;
  // The name never changes, so the cached image is redrawn only when the width or the margin does.
  if (!nameImage_ || nameImage_->pixelWidth() != static_cast<int>(buffer.width()) ||
      nameImage_->pixelHeight() != static_cast<int>(margin)) {
    const ui::CGSize size{static_cast<ui::CGFloat>(buffer.width()), static_cast<ui::CGFloat>(margin)};
    auto context = ui::CGContext::createBitmap(size, 1);
    context->drawText_atPoint(name_, {fontSize * 0.5, margin * 0.15}, ui::UIFont::boldSystemFontOfSize(fontSize),
                              ui::UIColor::blackColor());
    nameImage_ = context->makeImage();
  }
  cairo_surface_t* surface = nameImage_->CGImage();
  // Cairo requires a flush before a surface's memory is read directly.
  cairo_surface_flush(surface);
  const auto* pixels = cairo_image_surface_get_data(surface);
  const int pixelStride = cairo_image_surface_get_stride(surface);
  const std::size_t columns = std::min<std::size_t>(buffer.width(), cairo_image_surface_get_width(surface));
  const std::size_t rows = std::min<std::size_t>(margin, cairo_image_surface_get_height(surface));
  auto* luma = buffer.baseAddressOfPlane(0);
  const std::size_t stride = buffer.bytesPerRowOfPlane(0);
  for (std::size_t y = 0; y < rows; ++y)
    for (std::size_t x = 0; x < columns; ++x) {
      const std::uint32_t alpha = reinterpret_cast<const std::uint32_t*>(pixels + y * pixelStride)[x] >> 24;
      auto& target = luma[(stampBottom + y) * stride + x];
      // Blends towards black by the text's coverage: alpha 0 keeps the pixel, 255 gives 16, and
      // 128 over 190 gives 102.
      target = static_cast<std::uint8_t>((target * (255 - alpha) + kSceneBlack * alpha) / 255);
    }
}

}  // namespace oskit::device
