#pragma once
// A camera that sees recorded pictures: the frames of a raw NV12 or I420 file (of a stated size),
// or one picture file, played in a loop (picture n shows frame n modulo the frame count) and
// scaled to the size the session asks for.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oskit/device/CameraPictureSource.h"

namespace oskit::device {

enum class RawPictureFormat { nv12, i420 };

class FileCameraSource : public CameraPictureSource {
 public:
  // Null when the file cannot be read, holds no whole frame, or the size is not even.
  static std::shared_ptr<FileCameraSource> openRaw(const std::string& path, std::size_t width, std::size_t height,
                                                   RawPictureFormat format);
  // Null when the file is not a picture.
  static std::shared_ptr<FileCameraSource> openPicture(const std::string& path);

  void drawPicture(CVPixelBuffer& buffer, std::uint64_t pictureNumber) override;

  std::size_t frameCount() const { return frames_.size(); }
  std::size_t width() const { return width_; }
  std::size_t height() const { return height_; }

 private:
  FileCameraSource(std::size_t width, std::size_t height) : width_(width), height_(height) {}

  // Each frame as NV12 without row padding.
  std::vector<std::vector<std::uint8_t>> frames_;
  std::size_t width_;
  std::size_t height_;
};

}  // namespace oskit::device
