/*
 * Loads recorded pictures into memory and scales them into the camera session's buffers. Both open
 * functions bring their input to one layout, unpadded NV12 with even sides, so drawPicture needs
 * no knowledge of where a frame came from. The file is read only on opening; drawing picks a frame
 * by number and scales its luma and chroma planes separately.
 */
#include "oskit/device/FileCameraSource.h"

#include <fstream>
#include <iterator>

#include "oskit/device/NV12Colour.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

namespace {

// Nearest-neighbour scaling of one plane of elements of elementSize bytes.
void scaleFilePlane(const std::uint8_t* from, std::size_t fromStride, std::size_t fromWidth, std::size_t fromHeight,
                    std::uint8_t* to, std::size_t toStride, std::size_t toWidth, std::size_t toHeight,
                    std::size_t elementSize) {
  for (std::size_t y = 0; y < toHeight; ++y) {
    // Multiplying before dividing keeps the position exact: from 4 rows to 6, target rows 0 to 5
    // read source rows 0, 0, 1, 2, 2, 3. The result stays below fromHeight because y is below
    // toHeight.
    const std::uint8_t* sourceRow = from + (y * fromHeight / toHeight) * fromStride;
    std::uint8_t* targetRow = to + y * toStride;
    for (std::size_t x = 0; x < toWidth; ++x) {
      const std::uint8_t* source = sourceRow + (x * fromWidth / toWidth) * elementSize;
      for (std::size_t i = 0; i < elementSize; ++i) targetRow[x * elementSize + i] = source[i];
    }
  }
}

}  // namespace

std::shared_ptr<FileCameraSource> FileCameraSource::openRaw(const std::string& path, std::size_t width,
                                                            std::size_t height, RawPictureFormat format) {
  if (width == 0 || height == 0 || width % 2 != 0 || height % 2 != 0) return nullptr;
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::size_t lumaSize = width * height;
  // Chroma adds half the luma size: 640 x 480 gives 307200 + 153600 = 460800 bytes.
  const std::size_t frameSize = lumaSize * 3 / 2;
  if (bytes.size() < frameSize) return nullptr;
  std::shared_ptr<FileCameraSource> source(new FileCameraSource(width, height));
  // A partial frame at the end of the file is ignored.
  for (std::size_t offset = 0; offset + frameSize <= bytes.size(); offset += frameSize) {
    std::vector<std::uint8_t> frame(bytes.begin() + offset, bytes.begin() + offset + frameSize);
    if (format == RawPictureFormat::i420) {
      // I420 keeps all Cb bytes, then all Cr bytes, a quarter of the luma size each. They are read
      // from the file's bytes, not from the copy, whose chroma part is overwritten as the pairs
      // are woven together.
      const std::uint8_t* cb = bytes.data() + offset + lumaSize;
      const std::uint8_t* cr = cb + lumaSize / 4;
      for (std::size_t i = 0; i < lumaSize / 4; ++i) {
        frame[lumaSize + 2 * i] = cb[i];
        frame[lumaSize + 2 * i + 1] = cr[i];
      }
    }
    source->frames_.push_back(std::move(frame));
  }
  return source;
}

std::shared_ptr<FileCameraSource> FileCameraSource::openPicture(const std::string& path) {
  auto image = ui::UIImage::imageWithContentsOfFile(path);
  if (!image) return nullptr;
  // Clearing the lowest bit rounds down to even: a picture 641 wide becomes 640 and loses its last
  // column.
  const int width = image->pixelWidth() & ~1;
  const int height = image->pixelHeight() & ~1;
  auto picture = CVPixelBuffer::createNV12(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
  if (!picture) return nullptr;
  // Drawn onto an even-sized opaque canvas: NV12 holds whole chroma pairs only.
  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(canvas);
  cairo_set_source_surface(cr, image->CGImage(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Held until the frame is copied out, since plane addresses are null while unlocked.
  picture->lockBaseAddress();
  NV12Colour::fromSurface(canvas, *picture);
  cairo_surface_destroy(canvas);
  std::shared_ptr<FileCameraSource> source(new FileCameraSource(picture->width(), picture->height()));
  // The buffer was made with its row stride equal to the width and chroma directly after luma, so
  // one straight copy yields the unpadded layout.
  const std::uint8_t* start = picture->baseAddressOfPlane(0);
  source->frames_.emplace_back(start, start + picture->dataSize());
  picture->unlockBaseAddress();
  return source;
}

void FileCameraSource::drawPicture(CVPixelBuffer& buffer, std::uint64_t pictureNumber) {
  auto* luma = buffer.baseAddressOfPlane(0);
  auto* chroma = buffer.baseAddressOfPlane(1);
  // An unlocked buffer has null planes and is left untouched.
  if (!luma || !chroma || frames_.empty()) return;
  const auto& frame = frames_[pictureNumber % frames_.size()];
  const std::size_t stride = buffer.bytesPerRowOfPlane(0);
  scaleFilePlane(frame.data(), width_, width_, height_, luma, stride, buffer.width(), buffer.height(), 1);
  // Scaled in two-byte elements so that each Cb stays with its Cr; a source chroma row still takes
  // width_ bytes.
  scaleFilePlane(frame.data() + width_ * height_, width_, width_ / 2, height_ / 2, chroma, stride, buffer.width() / 2,
                 buffer.height() / 2, 2);
}

}  // namespace oskit::device
