#pragma once

#include <cstdint>

// The largest picture conference video carries, by area (640x480 either way up). Sizes read from
// received streams are checked against it before any buffer is sized from them.
struct ConferencePictureBound {
    static constexpr std::int64_t kMaxPixels = 640 * 480;

    static bool Accepts(std::int32_t width, std::int32_t height)
    {
        return width > 0 && height > 0 && std::int64_t{width} * height <= kMaxPixels;
    }
};
