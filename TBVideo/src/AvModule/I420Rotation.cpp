/*
 * Turns an I420 picture by moving the samples of its Y, U and V planes one plane at a time through
 * the same helper. The source and dst must not overlap, since samples are written while others are
 * still to be read.
 */
#include "TBVideo/src/AvModule/I420Rotation.h"

#include <cstddef>

namespace {

void RotatePlaneQuarterTurn(const std::uint8_t* src, std::int32_t width, std::int32_t height, std::uint8_t* dst,
                            bool clockwise)
{
    // The turned plane is height pixels wide.
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = src + std::size_t(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            // In a 4 x 2 plane the sample at x = 3, y = 0 goes clockwise to 3 * 2 + 1 = 7, the
            // last place, and counter-clockwise to 0, the first.
            std::size_t target = clockwise ? std::size_t(x) * height + (height - 1 - y)
                                           : std::size_t(width - 1 - x) * height + y;
            dst[target] = row[x];
        }
    }
}

}  // namespace

void RotateI420QuarterTurn(const std::uint8_t* src, std::int32_t width, std::int32_t height, std::uint8_t* dst,
                           bool clockwise)
{
    std::size_t lumaBytes = std::size_t(width) * height;
    std::size_t chromaBytes = lumaBytes / 4;
    RotatePlaneQuarterTurn(src, width, height, dst, clockwise);
    RotatePlaneQuarterTurn(src + lumaBytes, width / 2, height / 2, dst + lumaBytes, clockwise);
    RotatePlaneQuarterTurn(src + lumaBytes + chromaBytes, width / 2, height / 2, dst + lumaBytes + chromaBytes,
                           clockwise);
}
