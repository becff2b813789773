/*
 * Finds a square black ring in a picture and decodes the cells inside it. Each entry point brings
 * its input down to one luma plane and ends in readLuma, which marks dark pixels, groups them into
 * regions and drops those that cannot be the ring. The remaining candidates are sampled cell by
 * cell and tried in eight orientations until VideoStampLayout::decode accepts one. No state is
 * kept between calls, and every failure comes back as an empty optional.
 */
#include "testing/video/VideoStampReader.h"

#include <algorithm>
#include <array>

#include "oskit/device/VideoStampLayout.h"

namespace testkit {

namespace {

using oskit::device::VideoStampLayout;
using StampCells = VideoStampLayout::InnerCells;

// Between the stamp's black (16) and the scene's light grey (190), with room for codec blur.
constexpr int kStampDarkBelow = 100;
constexpr int kStampSmallestSide = 10;  // pixels: 1 per cell, no fewer

// Bounding box of one region. Both ends belong to it, hence the + 1 in the sizes: left 3 and right
// 5 make a width of 3.
struct DarkRegion {
  int left, top, right, bottom;  // inclusive
  bool touchesEdge;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// BT.601 weights in 8-bit fixed point.
std::uint8_t lumaOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  // The weights add up to 256, so the result always fits a byte: white gives 256 * 255 >> 8 = 255.
  return static_cast<std::uint8_t>((77 * red + 150 * green + 29 * blue) >> 8);
}

// Bounding boxes of the 4-connected regions of dark pixels.
std::vector<DarkRegion> darkRegions(const std::vector<std::uint8_t>& dark, int width, int height) {
  // -1 means not yet reached. A pixel gets its label when it is pushed, not when it is popped, so
  // no pixel enters pending twice.
  std::vector<int> label(dark.size(), -1);
  std::vector<DarkRegion> regions;
  // An explicit stack in place of recursion, so a large dark area cannot exhaust the call stack.
  std::vector<int> pending;
  for (int start = 0; start < width * height; ++start) {
    if (!dark[start] || label[start] >= 0) continue;
    DarkRegion region{start % width, start / width, start % width, start / width, false};
    const int id = static_cast<int>(regions.size());
    label[start] = id;
    pending.push_back(start);
    while (!pending.empty()) {
      const int at = pending.back();
      pending.pop_back();
      const int x = at % width;
      const int y = at / width;
      region.left = std::min(region.left, x);
      region.right = std::max(region.right, x);
      region.top = std::min(region.top, y);
      region.bottom = std::max(region.bottom, y);
      region.touchesEdge |= x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const int neighbours[][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& [nx, ny] : neighbours) {
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const int next = ny * width + nx;
        if (dark[next] && label[next] < 0) {
          label[next] = id;
          pending.push_back(next);
        }
      }
    }
    // Dark cells inside the ring that touch it join its region, but they lie within its box and so
    // leave the box unchanged.
    regions.push_back(region);
  }
  return regions;
}

// Each inner cell dark or light, from the middle third of the cell.
StampCells sampleCells(const std::uint8_t* luma, int stride, const DarkRegion& ring) {
  constexpr int grid = VideoStampLayout::gridCells;
  const double cellWidth = static_cast<double>(ring.width()) / grid;
  const double cellHeight = static_cast<double>(ring.height()) / grid;
  StampCells cells{};
  for (int row = 0; row < VideoStampLayout::innerCells; ++row)
    for (int column = 0; column < VideoStampLayout::innerCells; ++column) {
      // The + 1 skips the ring's own cell. With cells 10 pixels wide, column 0 covers offsets 13
      // to 15 from the ring's left side, clear of the blurred cell borders.
      const int x0 = ring.left + static_cast<int>((column + 1 + 1.0 / 3) * cellWidth);
      // Keeps at least one sample in tiny stamps: with cells 1 pixel wide both ends truncate to 1,
      // and the empty area would count as light.
      const int x1 = std::max(x0 + 1, ring.left + static_cast<int>((column + 1 + 2.0 / 3) * cellWidth));
      const int y0 = ring.top + static_cast<int>((row + 1 + 1.0 / 3) * cellHeight);
      const int y1 = std::max(y0 + 1, ring.top + static_cast<int>((row + 1 + 2.0 / 3) * cellHeight));
      long sum = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += luma[y * stride + x];
      // Compares the average with the threshold without dividing: nine samples are dark when their
      // sum is below 900.
      cells[row][column] = sum < static_cast<long>(kStampDarkBelow) * (x1 - x0) * (y1 - y0);
    }
  return cells;
}

// The top row becomes the right column: cell (0, 0) moves to (0, n - 1), and cell (0, n - 1) to (n
// - 1, n - 1).
StampCells turnedClockwise(const StampCells& cells) {
  constexpr int n = VideoStampLayout::innerCells;
  StampCells turned{};
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column) turned[column][n - 1 - row] = cells[row][column];
  return turned;
}

// The parameter is a copy, so the caller's cells stay as seen for the other attempts.
StampCells mirroredLeftToRight(StampCells cells) {
  for (auto& row : cells) std::reverse(row.begin(), row.end());
  return cells;
}

// Tries each way the stamp may lie: the picture shows it turned clockwise, then mirrored.
std::optional<VideoStampReading> decodeAnyWayRound(const StampCells& seen) {
  // The mirroring came last in the picture, so it is undone first, before any turn.
  for (bool mirrored : {false, true}) {
    StampCells upright = mirrored ? mirroredLeftToRight(seen) : seen;
    for (int turns = 0; turns < 4; ++turns) {
      // upright has been turned back counter-clockwise by `turns` quarter turns so far.
      if (auto content = VideoStampLayout::decode(upright))
        return VideoStampReading{content->frameCounter, content->frontCamera ? "front" : "back", turns * 90, mirrored};
      // Three clockwise quarter turns equal one counter-clockwise. If decoding succeeds after two
      // rounds, the stamp lay turned by 180 degrees.
      for (int i = 0; i < 3; ++i) upright = turnedClockwise(upright);
    }
  }
  return std::nullopt;
}

}  // namespace

// The common end of all the readers. stride may exceed width, and only the first width samples of
// each row are looked at.
std::optional<VideoStampReading> VideoStampReader::readLuma(const std::uint8_t* luma, int width, int height, int stride) {
  if (!luma || width <= 0 || height <= 0) return std::nullopt;
  // Packed without padding, so it is indexed by width while luma is indexed by stride.
  std::vector<std::uint8_t> dark(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) dark[y * width + x] = luma[y * stride + x] < kStampDarkBelow;
  auto regions = darkRegions(dark, width, height);
  // The stamp's black ring is a square region clear of the edges (letterbox bars touch them);
  // the largest such comes first.
  std::erase_if(regions, [](const DarkRegion& region) {
    // Scaling may leave the ring slightly off square: 100 by 80 gives 1.25 and stays, 100 by 79 is
    // dropped.
    const double aspect = static_cast<double>(region.width()) / region.height();
    return region.touchesEdge || region.width() < kStampSmallestSide || region.height() < kStampSmallestSide ||
           aspect < 0.8 || aspect > 1.25;
  });
  std::sort(regions.begin(), regions.end(),
            [](const auto& a, const auto& b) { return a.width() * a.height() > b.width() * b.height(); });
  // A dark square in the scene may be larger than the stamp; it fails to decode and the next
  // candidate gets its turn.
  for (const auto& region : regions)
    if (auto reading = decodeAnyWayRound(sampleCells(luma, stride, region))) return reading;
  return std::nullopt;
}

std::optional<VideoStampReading> VideoStampReader::readRGBA(const std::uint8_t* pixels, int width, int height, int stride) {
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Four bytes per pixel; the alpha byte is ignored.
      const std::uint8_t* pixel = pixels + y * stride + x * 4;
      luma[y * width + x] = lumaOf(pixel[0], pixel[1], pixel[2]);
    }
  return readLuma(luma.data(), width, height, width);
}

std::optional<VideoStampReading> VideoStampReader::readSurface(cairo_surface_t* surface) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return std::nullopt;
  const auto format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return std::nullopt;
  // Cairo requires a flush before the pixels are read directly, so that pending drawing has
  // reached memory.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> luma(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Cairo stores these formats as native-endian 32-bit words with red in bits 16 to 23, so the
      // shifts hold on either byte order. The top byte is left out.
      const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      luma[y * width + x] = lumaOf(pixel >> 16 & 0xff, pixel >> 8 & 0xff, pixel & 0xff);
    }
  return readLuma(luma.data(), width, height, width);
}

std::optional<VideoStampReading> VideoStampReader::readImage(const oskit::ui::UIImage& image) {
  return readSurface(image.CGImage());
}

// Reads the luma plane in place. Nothing here takes the lock, so the caller must hold it for the
// whole call.
std::optional<VideoStampReading> VideoStampReader::readNV12(const oskit::device::CVPixelBuffer& picture) {
  return readLuma(picture.baseAddressOfPlane(0), static_cast<int>(picture.width()), static_cast<int>(picture.height()),
                  static_cast<int>(picture.bytesPerRowOfPlane(0)));
}

}  // namespace testkit
