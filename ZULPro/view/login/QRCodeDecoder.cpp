/*
 * Copies the wanted part of a frame as 8-bit grey and lets ZBar look for QR codes in it.
 * symbolsInFrame turns away pixel formats it cannot read, pixelsOfCrop makes whole pixels of the
 * fractional crop, and greyPixels packs that area without gaps between rows. ZBar works on this
 * buffer without owning it, so the buffer has to outlive the ZBar image.
 */
#include "ZULPro/view/login/QRCodeDecoder.h"

#include <cairo.h>
#include <zbar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "oskit/ui/UIImage.h"

namespace {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

PixelRect pixelsOfCrop(const oskit::ui::UIImage& frame, oskit::ui::CGRect crop)
{
    const int width = frame.pixelWidth(), height = frame.pixelHeight();
    // Left and top round down, right and bottom round up, so a partly covered pixel is still read:
    // across 1136 pixels, 0.1 to 0.9 becomes 113 to 1023, a width of 910. Clamping keeps the later
    // copy inside the frame.
    const int left = std::clamp(static_cast<int>(std::floor(crop.origin.x * width)), 0, width);
    const int top = std::clamp(static_cast<int>(std::floor(crop.origin.y * height)), 0, height);
    const int right = std::clamp(static_cast<int>(std::ceil(crop.maxX() * width)), 0, width);
    const int bottom = std::clamp(static_cast<int>(std::ceil(crop.maxY() * height)), 0, height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// ZBar reads 8-bit grey ("Y800"); the frame's pixels are 32-bit RGB.
std::vector<std::uint8_t> greyPixels(const oskit::ui::UIImage& frame, const PixelRect& area)
{
    cairo_surface_t* surface = frame.CGImage();
    // Cairo requires a flush before the pixels are read directly, or pending drawing could be
    // missing.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> grey(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int y = 0; y < area.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + (area.y + y) * stride);
        for (int x = 0; x < area.width; ++x) {
            const std::uint32_t pixel = row[area.x + x];
            const unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
            // The weights add up to 256, so the shift divides by their sum: white gives 255 * 256
            // >> 8 = 255, which still fits a byte.
            grey[static_cast<size_t>(y) * area.width + x] = static_cast<std::uint8_t>((red * 77 + green * 150 + blue * 29) >> 8);
        }
    }
    return grey;
}

} // namespace

std::vector<std::string> QRCodeDecoder::symbolsInFrame(const oskit::ui::UIImage& frame, oskit::ui::CGRect crop)
{
    const cairo_format_t format = cairo_image_surface_get_format(frame.CGImage());
    // Both formats hold 32-bit pixels with red, green and blue in the low 24 bits, as greyPixels
    // expects.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return {};
    const PixelRect area = pixelsOfCrop(frame, crop);
    if (area.width == 0 || area.height == 0) return {};
    const auto grey = greyPixels(frame, area);

    using namespace zbar;  // the library's C interface, declared in its namespace for C++
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // Every symbology is switched off first; in the other order this call would switch QR off
    // again.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, static_cast<unsigned>(area.width), static_cast<unsigned>(area.height));
    // The null handler leaves the buffer with the vector, which lives until after
    // zbar_image_destroy.
    zbar_image_set_data(image, grey.data(), grey.size(), nullptr);

    std::vector<std::string> symbols;
    if (zbar_scan_image(scanner, image) > 0) {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol; symbol = zbar_symbol_next(symbol)) {
            if (zbar_symbol_get_type(symbol) != ZBAR_QRCODE) continue;
            // The text is copied by its length while the image still exists, so zero bytes inside
            // it are kept.
            symbols.emplace_back(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
        }
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return symbols;
}
