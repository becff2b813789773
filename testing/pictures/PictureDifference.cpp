/*
 * Reads two cairo pictures into flat arrays of premultiplied channels, compares them pixel by
 * pixel and gathers the count, the bounding box and a marked picture in one pass. All the work
 * happens in the constructor, so the accessors only hand out finished results and neither input is
 * kept. A size mismatch ends the constructor early, before any pixel is compared and without a
 * marked picture.
 */
#include "testing/pictures/PictureDifference.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace testkit {

namespace {

using Pixel = std::array<int, 4>;  // premultiplied red, green, blue, alpha

// The pixels of a picture as premultiplied channels, whatever the surface's format.
class Pixels {
public:
    explicit Pixels(const oskit::ui::UIImage& image)
        : width_(image.pixelWidth()), height_(image.pixelHeight()), pixels_(static_cast<size_t>(width_) * height_)
    {
        cairo_surface_t* surface = image.CGImage();
        // Cairo may still hold pending drawing; the flush brings it into memory before the bytes
        // are read directly.
        cairo_surface_flush(surface);
        // RGB24 leaves the top byte of each word undefined, so alpha is set to 255 there rather
        // than read.
        const bool opaque = cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = 0; x < width_; ++x) {
                const uint32_t word = row[x];
                pixels_[index(x, y)] = {int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF),
                                        opaque ? 255 : int(word >> 24)};
            }
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const Pixel& at(int x, int y) const { return pixels_[index(x, y)]; }

    // Whether the colour lies within the colours around (x, y), widened by the tolerance.
    bool holdsNear(int x, int y, const Pixel& colour) const
    {
        for (int channel = 0; channel < 4; ++channel) {
            // The range starts inverted, so the first neighbour sets both ends; at a border the
            // loops take only the neighbours that exist. On flat white low and high are 255, so
            // 247 still passes and 240 does not.
            int low = 255, high = 0;
            for (int ny = std::max(0, y - 1); ny <= std::min(height_ - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(width_ - 1, x + 1); ++nx) {
                    low = std::min(low, at(nx, ny)[channel]);
                    high = std::max(high, at(nx, ny)[channel]);
                }
            }
            const int value = colour[channel];
            if (value < low - PictureDifference::kChannelTolerance ||
                value > high + PictureDifference::kChannelTolerance)
                return false;
        }
        return true;
    }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

    // Both sizes are declared before pixels_, whose length the constructor computes from them.
    int width_;
    int height_;
    std::vector<Pixel> pixels_;
};

uint32_t faded(const Pixel& pixel)
{
    // A quarter of the colour on white, so that the red marks stand out.
    auto channel = [&](int index) { return static_cast<uint32_t>(255 - (pixel[3] - pixel[index]) / 4); };
    // Opaque black becomes 255 - 255 / 4 = 192, and a transparent pixel, with colour and alpha 0,
    // becomes white. No channel falls below 192, so no faded pixel can be mistaken for a red mark.
    return 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
}

}  // namespace

PictureDifference::PictureDifference(const oskit::ui::UIImage& drawn, const oskit::ui::UIImage& reference)
{
    const Pixels mine(drawn);
    const Pixels theirs(reference);
    sameSize_ = mine.width() == theirs.width() && mine.height() == theirs.height();
    if (!sameSize_) {
        // 60 × 41 against 60 × 40 gives 2460 pixels and a 60 × 41 rectangle.
        differing_ = std::max(mine.width() * mine.height(), theirs.width() * theirs.height());
        changed_ = {{0, 0}, {double(std::max(mine.width(), theirs.width())),
                             double(std::max(mine.height(), theirs.height()))}};
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, mine.width(), mine.height());
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = mine.width(), top = mine.height(), right = -1, bottom = -1;
    for (int y = 0; y < mine.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < mine.width(); ++x) {
            // Both directions are needed: where a grey line of 221 is gone from white, white fits
            // the reference's range 221 to 255, but 221 does not fit the drawn range 255 to 255.
            const bool same = mine.at(x, y) == theirs.at(x, y) ||
                              (theirs.holdsNear(x, y, mine.at(x, y)) && mine.holdsNear(x, y, theirs.at(x, y)));
            row[x] = same ? faded(theirs.at(x, y)) : 0xFFFF0000u;
            if (same) continue;
            ++differing_;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    cairo_surface_mark_dirty(surface);
    picture_ = std::make_shared<oskit::ui::UIImage>(surface, drawn.scale());
    // Right and bottom are inclusive, hence the + 1: columns 10 to 35 are 26 wide.
    if (differing_ > 0) changed_ = {{double(left), double(top)}, {double(right - left + 1), double(bottom - top + 1)}};
}

}  // namespace testkit
