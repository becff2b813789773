#pragma once
// A PNG cut down to the chunks its picture is drawn from before the PNG library reads it. The
// others (text, colour profiles, private chunks) come from outside and can claim any length or
// inflate to any size, and the library allocates what they claim before reading them, while
// nothing in them changes a pixel the drawing library makes.
#include <cstdint>
#include <optional>
#include <vector>

namespace oskit::ui {

class PngChunkFilter {
 public:
  using Bytes = std::vector<uint8_t>;

  // The signature and the IHDR, PLTE, tRNS, IDAT and IEND chunks in their order, up to IEND;
  // nothing when the signature is missing or a chunk runs past the data.
  static std::optional<Bytes> drawnChunks(const Bytes& png);
};

}  // namespace oskit::ui
