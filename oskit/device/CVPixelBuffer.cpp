/*
 * Holds a two-plane picture in one zeroed block: full-size brightness rows, then half as many rows
 * of interleaved colour pairs. Plane addresses are given out only while at least one lock is held,
 * and locks are counted, so each needs its own unlock.
 */
#include "oskit/device/CVPixelBuffer.h"

namespace oskit::device {

std::shared_ptr<CVPixelBuffer> CVPixelBuffer::createNV12(std::size_t width, std::size_t height, std::size_t bytesPerRow,
                                                         std::uint32_t pixelFormat) {
  if (bytesPerRow == 0) bytesPerRow = width;
  // Colour is halved in both directions, so odd sizes are refused.
  if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0 || bytesPerRow < width) return nullptr;
  if (pixelFormat != kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange &&
      pixelFormat != kCVPixelFormatType_420YpCbCr8BiPlanarFullRange)
    return nullptr;
  return std::shared_ptr<CVPixelBuffer>(new CVPixelBuffer(width, height, bytesPerRow, pixelFormat));
}

// With 8 bytes per row and height 2, the block has 8 * 2 * 3 / 2 = 24 bytes: 16 for plane 0 and 8
// for plane 1.
CVPixelBuffer::CVPixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::uint32_t pixelFormat)
    : width_(width), height_(height), bytesPerRow_(bytesPerRow), pixelFormat_(pixelFormat),
      bytes_(bytesPerRow * height * 3 / 2, 0) {}

std::size_t CVPixelBuffer::widthOfPlane(std::size_t plane) const {
  if (plane == 0) return width_;
  return plane == 1 ? width_ / 2 : 0;
}

std::size_t CVPixelBuffer::heightOfPlane(std::size_t plane) const {
  if (plane == 0) return height_;
  return plane == 1 ? height_ / 2 : 0;
}

int CVPixelBuffer::lockBaseAddress(std::uint32_t) {
  ++locks_;
  return 0;
}

int CVPixelBuffer::unlockBaseAddress(std::uint32_t) {
  constexpr int kCVReturnInvalidArgument = -6661;
  int locks = locks_.load();
  do {
    // A failed exchange reloads the count, so zero is tested again and the count cannot drop below
    // it.
    if (locks == 0) return kCVReturnInvalidArgument;
  } while (!locks_.compare_exchange_weak(locks, locks - 1));
  return 0;
}

std::uint8_t* CVPixelBuffer::baseAddressOfPlane(std::size_t plane) {
  if (locks_ == 0 || plane > 1) return nullptr;
  return bytes_.data() + (plane == 0 ? 0 : bytesPerRow_ * height_);
}

const std::uint8_t* CVPixelBuffer::baseAddressOfPlane(std::size_t plane) const {
  // The cast is sound because the other overload modifies nothing.
  return const_cast<CVPixelBuffer*>(this)->baseAddressOfPlane(plane);
}

}  // namespace oskit::device
