#pragma once
// The video stamp burnt into synthetic camera pictures, shared by the drawing and the reading:
// a square of 10 × 10 cells with a quiet white border one cell wide around it. The outer ring of
// cells is black; of the inner 8 × 8 cells, six are fixed markers, laid out so that no quarter
// turn or mirror of the grid shows them in place, and the rest carry 32 bits of frame counter,
// one camera bit (1: front) and a 16-bit check over them, black for 1.
#include <array>
#include <cstdint>
#include <optional>

namespace oskit::device {

struct VideoStampContent {
  std::uint32_t frameCounter = 0;
  bool frontCamera = false;
  bool operator==(const VideoStampContent&) const = default;
};

class VideoStampLayout {
 public:
  static constexpr int gridCells = 10;                    // with the black ring
  static constexpr int quietCells = 1;                    // white border on each side
  static constexpr int spanCells = gridCells + 2 * quietCells;
  static constexpr int innerCells = gridCells - 2;

  // Black (true) or white for each inner cell, row by row.
  using InnerCells = std::array<std::array<bool, innerCells>, innerCells>;

  static InnerCells encode(const VideoStampContent& content);
  // The content when the markers stand in place and the check holds.
  static std::optional<VideoStampContent> decode(const InnerCells& cells);
};

}  // namespace oskit::device
