/*
 * Turns a picture by walking over the target and looking up, for each element, the source element
 * that lands there. The luma plane and the chroma plane go through the same routine, with a
 * different element size. The turn count is first brought into 0 to 3, which the routine relies
 * on.
 */
#include "oskit/device/NV12PictureTurn.h"

#include <cstdint>

namespace oskit::device {

namespace {

// Copies one plane of elements of elementSize bytes (1 for luma, 2 for a chroma pair).
void turnPlane(const std::uint8_t* from, std::size_t fromStride, std::size_t fromWidth, std::size_t fromHeight,
               std::uint8_t* to, std::size_t toStride, int turns, bool mirrored, std::size_t elementSize) {
  const std::size_t toWidth = turns % 2 ? fromHeight : fromWidth;
  const std::size_t toHeight = turns % 2 ? fromWidth : fromHeight;
  for (std::size_t y = 0; y < toHeight; ++y) {
    for (std::size_t xOut = 0; xOut < toWidth; ++xOut) {
      // Flipping the target column before the lookup mirrors the picture as already turned, not
      // the source.
      const std::size_t x = mirrored ? toWidth - 1 - xOut : xOut;
      std::size_t sx = 0;
      std::size_t sy = 0;
      switch (turns) {
        case 0: sx = x; sy = y; break;
        // For a source 3 wide and 2 high, target (0, 0) reads source (0, 1): the bottom left
        // corner moves to the top left, a clockwise turn.
        case 1: sx = y; sy = fromHeight - 1 - x; break;
        case 2: sx = fromWidth - 1 - x; sy = fromHeight - 1 - y; break;
        default: sx = fromWidth - 1 - y; sy = x; break;
      }
      const std::uint8_t* source = from + sy * fromStride + sx * elementSize;
      std::uint8_t* target = to + y * toStride + xOut * elementSize;
      for (std::size_t i = 0; i < elementSize; ++i) target[i] = source[i];
    }
  }
}

}  // namespace

bool NV12PictureTurn::copy(const CVPixelBuffer& from, CVPixelBuffer& to, int clockwiseQuarterTurns, bool mirrored) {
  // The remainder of a negative number is negative in C++, so 4 is added: -1 becomes 3, and 5
  // becomes 1.
  const int turns = ((clockwiseQuarterTurns % 4) + 4) % 4;
  const std::size_t width = turns % 2 ? from.height() : from.width();
  const std::size_t height = turns % 2 ? from.width() : from.height();
  // turnPlane takes its loop limits from the source, so a smaller target would be written past its
  // end.
  if (to.width() != width || to.height() != height) return false;
  const auto* fromLuma = from.baseAddressOfPlane(0);
  const auto* fromChroma = from.baseAddressOfPlane(1);
  auto* toLuma = to.baseAddressOfPlane(0);
  auto* toChroma = to.baseAddressOfPlane(1);
  if (!fromLuma || !fromChroma || !toLuma || !toChroma) return false;
  turnPlane(fromLuma, from.bytesPerRowOfPlane(0), from.width(), from.height(), toLuma, to.bytesPerRowOfPlane(0), turns,
            mirrored, 1);
  // A 640 by 480 picture has 320 by 240 chroma pairs. Moving two bytes at a time keeps each pair
  // together and in order.
  turnPlane(fromChroma, from.bytesPerRowOfPlane(1), from.width() / 2, from.height() / 2, toChroma,
            to.bytesPerRowOfPlane(1), turns, mirrored, 2);
  return true;
}

}  // namespace oskit::device
