/*
 * Turns a frame number and a camera flag into a grid of black and white cells and back. Both
 * directions use the same marker table, cell order and check function, so changing one of these
 * changes writer and reader together, and stamps drawn before the change no longer read. Reading
 * gives no content unless the markers match and the recomputed check agrees.
 */
#include "oskit/device/VideoStampLayout.h"

#include <utility>
#include <vector>

namespace oskit::device {

namespace {

constexpr int kStampInner = VideoStampLayout::innerCells;

struct StampMarker {
  int row;
  int column;
  bool black;
};

// Three black corners and a white one fix the quarter turn; the pair beside the first corner
// differs, so the mirror along the diagonal through the white corner shows too.
constexpr StampMarker kStampMarkers[] = {
    {0, 0, true}, {0, kStampInner - 1, true}, {kStampInner - 1, 0, true}, {kStampInner - 1, kStampInner - 1, false},
    {0, 1, false}, {1, 0, true},
};

constexpr int kStampCounterBits = 32;
constexpr int kStampCheckBits = 16;
// 32 + 1 + 16 = 49 bits. The 64 inner cells less six markers leave 58, so nine cells at the end
// stay white and are not looked at when reading.
constexpr int kStampDataBits = kStampCounterBits + 1 + kStampCheckBits;

bool isStampMarker(int row, int column) {
  for (const auto& marker : kStampMarkers)
    if (marker.row == row && marker.column == column) return true;
  return false;
}

// The inner cells that carry data, row by row.
std::vector<std::pair<int, int>> stampDataCells() {
  // Row 0 gives five cells, row 1 seven and rows 2 to 5 eight each, which makes 44; the last five
  // are columns 0 to 4 of row 6.
  std::vector<std::pair<int, int>> cells;
  for (int row = 0; row < kStampInner; ++row)
    for (int column = 0; column < kStampInner; ++column)
      if (!isStampMarker(row, column) && static_cast<int>(cells.size()) < kStampDataBits) cells.emplace_back(row, column);
  return cells;
}

// CRC-16 (polynomial 0x1021, start 0xffff) over the counter's four bytes, high first, and the camera byte.
std::uint16_t stampCheck(const VideoStampContent& content) {
  const std::uint8_t bytes[] = {static_cast<std::uint8_t>(content.frameCounter >> 24),
                                static_cast<std::uint8_t>(content.frameCounter >> 16),
                                static_cast<std::uint8_t>(content.frameCounter >> 8),
                                static_cast<std::uint8_t>(content.frameCounter), content.frontCamera ? std::uint8_t{1} : std::uint8_t{0}};
  std::uint16_t crc = 0xffff;
  for (std::uint8_t byte : bytes) {
    crc ^= static_cast<std::uint16_t>(byte << 8);
    // The shift is done in int, so the cast is what drops the bit pushed out at the top.
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

}  // namespace

VideoStampLayout::InnerCells VideoStampLayout::encode(const VideoStampContent& content) {
  InnerCells cells{};
  for (const auto& marker : kStampMarkers) cells[marker.row][marker.column] = marker.black;
  // The counter takes bits 48 to 17, the camera bit 16 and the check bits 15 to 0. The counter is
  // widened before the shift, as 32 bits would lose its upper 17. Counter 1 with the front camera
  // gives 0x30000 plus the check.
  const std::uint64_t bits = static_cast<std::uint64_t>(content.frameCounter) << (1 + kStampCheckBits) |
                             static_cast<std::uint64_t>(content.frontCamera) << kStampCheckBits | stampCheck(content);
  const auto dataCells = stampDataCells();
  for (int i = 0; i < kStampDataBits; ++i) {
    const auto [row, column] = dataCells[i];
    // Highest bit first: i = 0 puts bit 48, the counter's top bit, into row 0, column 2.
    cells[row][column] = (bits >> (kStampDataBits - 1 - i)) & 1;
  }
  return cells;
}

std::optional<VideoStampContent> VideoStampLayout::decode(const InnerCells& cells) {
  for (const auto& marker : kStampMarkers)
    if (cells[marker.row][marker.column] != marker.black) return std::nullopt;
  std::uint64_t bits = 0;
  // Same cell order as in encode, so the first cell read ends up as bit 48 again.
  for (const auto& [row, column] : stampDataCells()) bits = bits << 1 | (cells[row][column] ? 1 : 0);
  VideoStampContent content;
  content.frameCounter = static_cast<std::uint32_t>(bits >> (1 + kStampCheckBits));
  content.frontCamera = (bits >> kStampCheckBits) & 1;
  // The cast keeps the low 16 bits, which are the check as read; it is compared with one computed
  // from the content just read.
  if (static_cast<std::uint16_t>(bits) != stampCheck(content)) return std::nullopt;
  return content;
}

}  // namespace oskit::device
