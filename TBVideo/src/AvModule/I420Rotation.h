#pragma once

#include <cstdint>

// Turns a packed I420 picture of width x height a quarter turn into dst, which then holds a
// height x width picture of the same byte count. Clockwise: the top row becomes the right-most
// column; counter-clockwise: the right-most column becomes the top row. Sizes must be even.
void RotateI420QuarterTurn(const std::uint8_t* src, std::int32_t width, std::int32_t height, std::uint8_t* dst,
                           bool clockwise);
