/*
 * Reduces a picture to at most 256 colours and keeps it as a palette plus one index byte per
 * pixel, to be drawn again or encoded as PNG. The constructor does the whole reduction: it counts
 * the distinct colours, partitions them by median cut, picks one colour per part and maps the
 * pixels to it. image() and png() only read that result. A picture with no more than 256 colours
 * keeps them exactly.
 */
#include "testing/pictures/PalettePicture.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace testkit {

namespace {

// An index is stored in one byte, so 256 entries are the most it can address.
constexpr size_t kMaxColours = 256;

struct Colour {
    uint32_t rgb;
    uint32_t count;
};

// which is 0 for red, 1 for green and 2 for blue. The shift binds tighter than the mask: 0x123456
// with which 1 gives 0x34.
int channel(uint32_t rgb, int which) { return static_cast<int>(rgb >> (16 - 8 * which) & 0xFF); }

// A run of the colour list: the colours one palette entry stands for.
struct Box {
    // Half-open range [begin, end). Boxes never overlap, so sorting inside one leaves the members
    // of the others as they were.
    size_t begin;
    size_t end;

    int widestChannel(const std::vector<Colour>& colours, int& range) const
    {
        std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
        for (size_t i = begin; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channel(colours[i].rgb, c));
                high[c] = std::max(high[c], channel(colours[i].rgb, c));
            }
        }
        int widest = 0;
        // The strict comparison settles ties for the earlier channel, red before green before
        // blue.
        for (int c = 1; c < 3; ++c)
            if (high[c] - low[c] > high[widest] - low[widest]) widest = c;
        range = high[widest] - low[widest];
        return widest;
    }
};

// Splits the box with the widest spread of colours at the median pixel along that spread, until
// there are enough boxes or no box holds two colours.
std::vector<Box> medianCut(std::vector<Colour>& colours)
{
    std::vector<Box> boxes{{0, colours.size()}};
    while (boxes.size() < kMaxColours) {
        size_t chosen = boxes.size();
        int chosenRange = 0, chosenChannel = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2) continue;
            int range = 0;
            const int widest = boxes[b].widestChannel(colours, range);
            // The listed colours are distinct, so a box with two or more has a range of at least 1
            // and qualifies. If none is chosen, each box is down to a single colour.
            if (range > chosenRange) {
                chosen = b;
                chosenRange = range;
                chosenChannel = widest;
            }
        }
        if (chosen == boxes.size()) break;
        // Copied because the chosen box's end is overwritten below before the second half is
        // pushed with the old one.
        const Box box = boxes[chosen];
        const auto first = colours.begin() + static_cast<ptrdiff_t>(box.begin);
        const auto last = colours.begin() + static_cast<ptrdiff_t>(box.end);
        std::sort(first, last, [chosenChannel](const Colour& a, const Colour& b) {
            return channel(a.rgb, chosenChannel) < channel(b.rgb, chosenChannel);
        });
        uint64_t total = 0;
        for (auto it = first; it != last; ++it) total += it->count;
        // Walks until the colours passed hold half the pixels. Counts 1, 1, 1, 1 stop at index 1,
        // and the split becomes 2: two colours on each side.
        uint64_t seen = 0;
        size_t split = box.begin;
        while (split < box.end - 1 && (seen += colours[split].count) * 2 < total) ++split;
        // The colour that reaches the half stays in the first box. The clamp keeps both halves
        // non-empty: counts 1, 1, 10 would give 3, the box's end, and are cut at 2 instead. It
        // relies on the box holding at least two colours.
        split = std::clamp(split + 1, box.begin + 1, box.end - 1);
        boxes[chosen].end = split;
        boxes.push_back({split, box.end});
    }
    return boxes;
}

// Called by libpng for each chunk of output; the io pointer is the vector that png() registers.
void appendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

PalettePicture::PalettePicture(const oskit::ui::UIImage& opaquePicture)
    : width_(opaquePicture.pixelWidth()), height_(opaquePicture.pixelHeight()),
      indices_(static_cast<size_t>(width_) * height_)
{
    cairo_surface_t* surface = opaquePicture.CGImage();
    // Cairo may hold pending drawing, which has to reach the memory before it is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto rgbAt = [&](int x, int y) {
        // The stride is in bytes and may exceed four times the width, so rows are found by it. The
        // mask drops the top byte, which would otherwise make equal colours count as different.
        return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] & 0xFFFFFFu;
    };
    std::unordered_map<uint32_t, uint32_t> counts;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) ++counts[rgbAt(x, y)];
    std::vector<Colour> colours;
    colours.reserve(counts.size());
    for (const auto& [rgb, count] : counts) colours.push_back({rgb, count});
    // A hash map has no defined order; sorting makes the input of the cut independent of it.
    std::sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) { return a.rgb < b.rgb; });

    std::unordered_map<uint32_t, uint8_t> entryOf;
    for (const Box& box : medianCut(colours)) {
        // The most frequent colour stands for the box, not an average, so the palette holds only
        // colours that occur in the picture.
        const auto most = std::max_element(colours.begin() + static_cast<ptrdiff_t>(box.begin),
                                           colours.begin() + static_cast<ptrdiff_t>(box.end),
                                           [](const Colour& a, const Colour& b) { return a.count < b.count; });
        for (size_t i = box.begin; i < box.end; ++i) entryOf[colours[i].rgb] = static_cast<uint8_t>(palette_.size());
        palette_.push_back(most->rgb);
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) indices_[static_cast<size_t>(y) * width_ + x] = entryOf[rgbAt(x, y)];
}

std::shared_ptr<oskit::ui::UIImage> PalettePicture::image(double scale) const
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width_; ++x) row[x] = 0xFF000000u | palette_[indices_[static_cast<size_t>(y) * width_ + x]];
    }
    // Tells cairo that the pixels were changed behind its back, so that no stale copy is used.
    cairo_surface_mark_dirty(surface);
    return std::make_shared<oskit::ui::UIImage>(surface, scale);
}

std::vector<uint8_t> PalettePicture::png() const
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Reached with one or both structs null; the destroy call accepts that.
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    std::vector<png_color> colours(palette_.size());
    for (size_t i = 0; i < palette_.size(); ++i)
        colours[i] = {static_cast<png_byte>(channel(palette_[i], 0)), static_cast<png_byte>(channel(palette_[i], 1)),
                      static_cast<png_byte>(channel(palette_[i], 2))};
    // Both vectors are built before setjmp, so an error jump does not skip their destructors. The
    // rows point into indices_ without copying; libpng only reads them.
    std::vector<png_bytep> rows(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(indices_.data() + static_cast<size_t>(y) * width_);
    // A libpng error in any later call lands here, and the partial bytes are discarded for an
    // empty result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, appendToBytes, nullptr);
    png_set_compression_level(png, 9);
    // Neighbouring palette indices have no numeric relation, so difference filters rarely help
    // compression.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Depth 8 matches the one-byte indices, even for a small palette. The header precedes the
    // palette, whose permitted length depends on it.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace testkit
