#pragma once
// A camera picture in 4:2:0 bi-planar form (NV12): a luma plane of width × height bytes and an
// interleaved chroma plane (Cb Cr pairs) of half the height, both stepped by the same row stride,
// which may be larger than the width. The chroma plane follows the luma rows directly in memory.
// The planes' addresses are handed out only while the buffer is locked, so a consumer that
// forgets to lock reads nothing.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace oskit::device {

// '420v' and '420f': 4:2:0 bi-planar, video range and full range.
constexpr std::uint32_t kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange = 875704438;
constexpr std::uint32_t kCVPixelFormatType_420YpCbCr8BiPlanarFullRange = 875704422;
constexpr std::uint32_t kCVPixelBufferLock_ReadOnly = 1;

class CVPixelBuffer {
 public:
  // Even width and height; bytesPerRow at least the width (0: the width). Null for other sizes.
  static std::shared_ptr<CVPixelBuffer> createNV12(std::size_t width, std::size_t height, std::size_t bytesPerRow = 0,
                                                   std::uint32_t pixelFormat = kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange);

  std::uint32_t pixelFormatType() const { return pixelFormat_; }
  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }
  std::size_t planeCount() const { return 2; }
  std::size_t widthOfPlane(std::size_t plane) const;   // pixels: width, then width / 2 chroma pairs
  std::size_t heightOfPlane(std::size_t plane) const;  // height, then height / 2
  std::size_t bytesPerRowOfPlane(std::size_t plane) const { return plane < 2 ? bytesPerRow_ : 0; }
  std::size_t dataSize() const { return bytes_.size(); }

  // Nested locks count; each lock needs its unlock. Answers 0 (success), or -6661 for an unlock
  // without a lock.
  int lockBaseAddress(std::uint32_t flags = 0);
  int unlockBaseAddress(std::uint32_t flags = 0);
  bool isLocked() const { return locks_ > 0; }
  // Null while unlocked or for a plane past the second.
  std::uint8_t* baseAddressOfPlane(std::size_t plane);
  const std::uint8_t* baseAddressOfPlane(std::size_t plane) const;

 private:
  CVPixelBuffer(std::size_t width, std::size_t height, std::size_t bytesPerRow, std::uint32_t pixelFormat);

  std::size_t width_;
  std::size_t height_;
  std::size_t bytesPerRow_;
  std::uint32_t pixelFormat_;
  std::atomic<int> locks_{0};  // locked on the camera's queue, made on the main thread
  std::vector<std::uint8_t> bytes_;
};

}  // namespace oskit::device
