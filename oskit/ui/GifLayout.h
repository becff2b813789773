#pragma once
// The layout of a GIF read from its block structure without decoding anything: the logical
// screen and the size of every frame, so that a picture whose decoding would take too much
// memory is refused before it starts.
#include <cstdint>
#include <optional>
#include <vector>

namespace oskit::ui {

struct GifLayout {
  int64_t canvasWidth = 0;
  int64_t canvasHeight = 0;
  int64_t frames = 0;
  int64_t framePixels = 0;         // the frames' own rectangles, summed
  int64_t largestFramePixels = 0;  // the largest of them

  // Nothing when the blocks are malformed or run past the data; a missing trailer ends the list.
  static std::optional<GifLayout> scan(const std::vector<uint8_t>& data);
  // What decoding the first keptFrames frames holds at its peak, in 32-bit pixels: a canvas for
  // each kept frame, the canvas they are composed on, the area a frame puts back when it is
  // disposed of, and the reader's byte for every pixel of every frame.
  int64_t heldPixels(int64_t keptFrames) const;
};

}  // namespace oskit::ui
