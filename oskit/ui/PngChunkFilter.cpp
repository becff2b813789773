/*
 * Walks the chunks once from the end of the signature, copying the kept types whole, with length,
 * type and CRC, and stepping over the rest. CRC values are copied as they stand, not verified.
 * Reading stops at IEND, so bytes after it are dropped.
 */
#include "oskit/ui/PngChunkFilter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace oskit::ui {

namespace {
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kLengthAndType = 8;
constexpr size_t kCrc = 4;

bool isDrawnFrom(const uint8_t* type) {
  for (const char* kept : {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"})
    if (std::memcmp(type, kept, 4) == 0) return true;
  return false;
}
}  // namespace

std::optional<PngChunkFilter::Bytes> PngChunkFilter::drawnChunks(const Bytes& png) {
  if (png.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), png.begin()))
    return std::nullopt;
  Bytes kept(png.begin(), png.begin() + kSignature.size());
  size_t at = kSignature.size();
  while (at < png.size()) {
    if (png.size() - at < kLengthAndType) return std::nullopt;
    const size_t length = (size_t(png[at]) << 24) | (size_t(png[at + 1]) << 16) | (size_t(png[at + 2]) << 8) | png[at + 3];
    // Both tests subtract from what remains instead of adding to the length, so a huge length
    // cannot wrap round. With 20 bytes left, a length of 8 just fits: 8 + 8 + 4.
    if (length > png.size() - at - kLengthAndType || png.size() - at - kLengthAndType - length < kCrc)
      return std::nullopt;
    const size_t end = at + kLengthAndType + length + kCrc;
    const uint8_t* type = &png[at + 4];
    if (isDrawnFrom(type)) kept.insert(kept.end(), png.begin() + at, png.begin() + end);
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at = end;
  }
  return kept;
}

}  // namespace oskit::ui
