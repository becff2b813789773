/*
 * Encodes the payload's bytes, then paints the module grid into a cairo surface and hands that to
 * UIImage. The code and the surface are released by hand, so an early return must free whatever
 * exists by then.
 */
#include "oskit/ui/QRCodeGenerator.h"

#include <cairo.h>
#include <qrencode.h>

#include <cstdint>
#include <cstring>

#include "oskit/ui/UIImage.h"

namespace oskit::ui {

std::shared_ptr<UIImage> QRCodeGenerator::imageForMessage(const std::string& payload) {
  // Version 0 lets the library pick the smallest symbol that holds the data.
  QRcode* code = QRcode_encodeData(static_cast<int>(payload.size()),
                                   reinterpret_cast<const unsigned char*>(payload.data()), 0, QR_ECLEVEL_M);
  if (!code) return nullptr;
  const int modules = code->width;
  const int side = modules + 2 * kQuietZoneModules;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    QRcode_free(code);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
    for (int x = 0; x < side; ++x) {
      int mx = x - kQuietZoneModules, my = y - kQuietZoneModules;
      // The range tests come before the array read, so quiet-zone pixels turn white without
      // indexing data. A 21-module code gives side 29, and pixel 4 is module 0.
      bool dark = mx >= 0 && my >= 0 && mx < modules && my < modules && (code->data[my * modules + mx] & 1);
      row[x] = dark ? 0x000000 : 0xFFFFFF;
    }
  }
  cairo_surface_mark_dirty(surface);
  QRcode_free(code);
  auto image = UIImage::imageWithCGImage(surface, 1, UIImageOrientation::up);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace oskit::ui
