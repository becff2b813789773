#pragma once
// RGBA pictures for the video view tests: quadrants of known colours, and pictures numbered by
// their first byte.
#include <cstdint>
#include <vector>

namespace video_pictures {

struct Rgb {
  uint8_t r, g, b;
};

// width x height pixels, top row first: top-left red, top-right green, bottom-left blue,
// bottom-right white.
inline std::vector<uint8_t> quadrantPicture(int width, int height) {
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool left = x < width / 2;
      const bool top = y < height / 2;
      const Rgb& c = top ? (left ? red : green) : (left ? blue : white);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    }
  }
  return rgba;
}

inline std::vector<uint8_t> numberedPicture(int width, int height, uint8_t number) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  rgba[0] = number;
  return rgba;
}

}  // namespace video_pictures
