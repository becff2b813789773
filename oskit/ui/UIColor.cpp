/*
 * Builds colours from components or packed hex and turns them back into 8-bit values and text. The
 * factories limit components to 0 through 1, but the public constructor stores what it is given,
 * so the conversion to 8 bits limits them again.
 */
#include "oskit/ui/UIColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace oskit::ui {

namespace {
double clampUnit(double v) { return std::clamp(v, 0.0, 1.0); }
// Rounds to nearest: 0.5 * 255 is 127.5, which becomes 128, so mid grey reads as 0x808080.
uint32_t to8(double v) { return static_cast<uint32_t>(std::lround(clampUnit(v) * 255)); }
}  // namespace

UIColor UIColor::colorWithRed_green_blue_alpha(double r, double g, double b, double a) {
  return {clampUnit(r), clampUnit(g), clampUnit(b), clampUnit(a), UIColorSpace::sRGB};
}

UIColor UIColor::colorWithDisplayP3Red_green_blue_alpha(double r, double g, double b, double a) {
  return {clampUnit(r), clampUnit(g), clampUnit(b), clampUnit(a), UIColorSpace::displayP3};
}

UIColor UIColor::colorWithWhite_alpha(double white, double alpha) {
  return {clampUnit(white), clampUnit(white), clampUnit(white), clampUnit(alpha)};
}

UIColor UIColor::colorWithRGBHex(uint32_t rgb, double alpha) {
  // Bits above the low 24 are ignored.
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, clampUnit(alpha)};
}

uint32_t UIColor::rgbHex() const { return (to8(red_) << 16) | (to8(green_) << 8) | to8(blue_); }

// Opaque red gives "#FF0000 alpha 1.000".
std::string UIColor::description() const {
  char text[64];
  std::snprintf(text, sizeof text, "#%06X alpha %.3f%s", rgbHex(), alpha_,
                space_ == UIColorSpace::displayP3 ? " (P3)" : "");
  return text;
}

}  // namespace oskit::ui
