/*
 * Walks the blocks of a GIF from start to end, adding up frame sizes while stepping over colour
 * tables and compressed data, and then estimates the memory that decoding would take. The reader
 * checks every step against the end of the data and reports failure, which scan() turns into an
 * empty result. Its calls must follow the byte order of the format, since each one moves the
 * shared position.
 */
#include "oskit/ui/GifLayout.h"

#include <algorithm>

namespace oskit::ui {

namespace {

class BlockReader {
 public:
  explicit BlockReader(const std::vector<uint8_t>& data) : data_(data) {}

  bool atEnd() const { return at_ >= data_.size(); }
  bool skip(size_t count) {
    // at_ never passes the size, so the subtraction cannot wrap, whereas at_ + count could. A
    // failed skip leaves the position where it was.
    if (data_.size() - at_ < count) return false;
    at_ += count;
    return true;
  }
  std::optional<uint8_t> byte() {
    if (atEnd()) return std::nullopt;
    return data_[at_++];
  }
  std::optional<int64_t> littleEndian16() {
    // The declarators are evaluated left to right, so the low byte is read first: 0x2C, 0x01 gives
    // 44 + 256 = 300.
    auto low = byte(), high = byte();
    if (!low || !high) return std::nullopt;
    return *low | (int64_t(*high) << 8);
  }
  // A colour table of 2^(n+1) entries follows when the flag's top bit is set.
  bool skipColourTable(uint8_t flags) { return !(flags & 0x80) || skip(3u << ((flags & 7) + 1)); }
  // Data sub-blocks up to the empty one.
  bool skipSubBlocks() {
    for (;;) {
      auto size = byte();
      if (!size) return false;
      if (*size == 0) return true;
      if (!skip(*size)) return false;
    }
  }

 private:
  const std::vector<uint8_t>& data_;
  size_t at_ = 0;
};

}  // namespace

std::optional<GifLayout> GifLayout::scan(const std::vector<uint8_t>& data) {
  BlockReader reader(data);
  GifLayout layout;
  if (!reader.skip(6)) return std::nullopt;  // "GIF87a" or "GIF89a"
  auto width = reader.littleEndian16(), height = reader.littleEndian16();
  auto flags = reader.byte();
  // The two bytes skipped are the background colour index and the pixel aspect ratio. Flags 0x87
  // announce 256 entries, so 3 << 8 = 768 bytes follow; the && and || order keeps the skips in
  // file order.
  if (!width || !height || !flags || !reader.skip(2) || !reader.skipColourTable(*flags)) return std::nullopt;
  layout.canvasWidth = *width;
  layout.canvasHeight = *height;
  while (!reader.atEnd()) {
    const uint8_t introducer = *reader.byte();
    if (introducer == 0x3B) break;  // trailer
    if (introducer == 0x21) {       // extension: its label, then its data
      if (!reader.skip(1) || !reader.skipSubBlocks()) return std::nullopt;
    } else if (introducer == 0x2C) {  // a frame
      // The frame's left and top, which do not affect its size.
      if (!reader.skip(4)) return std::nullopt;
      auto frameWidth = reader.littleEndian16(), frameHeight = reader.littleEndian16();
      auto frameFlags = reader.byte();
      // The single byte skipped before the sub-blocks is the minimum code size of the compressed
      // data.
      if (!frameWidth || !frameHeight || !frameFlags || !reader.skipColourTable(*frameFlags) || !reader.skip(1) ||
          !reader.skipSubBlocks())
        return std::nullopt;
      ++layout.frames;
      // The 64-bit operands matter: 65535 x 65535 does not fit in 32 bits.
      layout.framePixels += *frameWidth * *frameHeight;
      layout.largestFramePixels = std::max(layout.largestFramePixels, *frameWidth * *frameHeight);
    } else {
      return std::nullopt;
    }
  }
  return layout;
}

int64_t GifLayout::heldPixels(int64_t keptFrames) const {
  const int64_t canvas = canvasWidth * canvasHeight;
  // One byte a pixel, rounded up to whole 32-bit pixels. Ten frames of 5000 pixels on a canvas of
  // 5000, four of them kept, give 20000 + 5000 + 5000 + 12500 = 42500.
  const int64_t readerPixels = (framePixels + 3) / 4;
  return std::min(frames, keptFrames) * canvas + canvas + std::min(largestFramePixels, canvas) + readerPixels;
}

}  // namespace oskit::ui
