/*
 * Follows camera pictures from a file to the preview. The first test fixes the layout and locking
 * of NV12 pixel buffers, the second draws raw frames into such a buffer and checks it byte by
 * byte, and the third runs a whole capture session with a picture file in front of the camera. The
 * tests write their input files into the working directory before opening them, and some of the
 * later refusals reuse a file written earlier in the same test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "DeviceFixture.h"
#include "oskit/device/AVCaptureSession.h"
#include "oskit/device/AVCaptureVideoPreviewLayer.h"
#include "oskit/device/FileCameraSource.h"
#include "oskit/ui/CGContext.h"

using namespace oskit::device;

namespace {

class PictureSourcesTest : public DeviceFixture {};

// The stream is a temporary that closes at the end of the statement, so the file is complete on
// return. Binary mode keeps the bytes from being changed as line ends.
void writePictureFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 4 × 4 frame of one colour: luma, then chroma as I420 planes or NV12 pairs.
std::vector<std::uint8_t> flatFrame(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, RawPictureFormat format) {
  // 16 luma bytes and 4 each of cb and cr make 24 bytes a frame in both formats; only the order of
  // the chroma differs.
  std::vector<std::uint8_t> frame(16, y);
  if (format == RawPictureFormat::i420) {
    frame.insert(frame.end(), 4, cb);
    frame.insert(frame.end(), 4, cr);
  } else {
    for (int i = 0; i < 4; ++i) frame.insert(frame.end(), {cb, cr});
  }
  return frame;
}

}  // namespace

TEST_F(PictureSourcesTest, PixelBuffersHandOutTheirPlanesOnlyWhileLocked) {
  // A bytesPerRow of 0 means rows as long as the width, and a longer one such as 416 for 352
  // pixels is kept. Refused are an odd width (641), a row shorter than the width (600 for 640), a
  // zero width and a format that is not two-plane 4:2:0.
  struct Size {
    std::size_t width, height, bytesPerRow;
    std::uint32_t format;
    bool made;
  } sizes[] = {
      {640, 480, 0, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, true},
      {352, 288, 416, kCVPixelFormatType_420YpCbCr8BiPlanarFullRange, true},
      {641, 480, 0, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, false},
      {640, 480, 600, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, false},
      {0, 480, 0, kCVPixelFormatType_420YpCbCr8BiPlanarVideoRange, false},
      {640, 480, 0, 0x42475241 /* 'BGRA' */, false},
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " stride " << size.bytesPerRow);
    auto buffer = CVPixelBuffer::createNV12(size.width, size.height, size.bytesPerRow, size.format);
    ASSERT_EQ(buffer != nullptr, size.made);
    if (!buffer) continue;
    const std::size_t stride = size.bytesPerRow ? size.bytesPerRow : size.width;
    EXPECT_EQ(buffer->bytesPerRowOfPlane(1), stride);
    // Chroma is counted in pairs: 640 pixels give 320 pairs of two bytes, so the plane is half as
    // wide and half as high but has the same stride.
    EXPECT_EQ(buffer->widthOfPlane(1), size.width / 2);
    EXPECT_EQ(buffer->heightOfPlane(1), size.height / 2);
    EXPECT_EQ(buffer->baseAddressOfPlane(0), nullptr);
    // Unlocking a buffer that is not locked is an error and returns this code.
    EXPECT_EQ(buffer->unlockBaseAddress(), -6661);
    buffer->lockBaseAddress();
    // Locks are counted: after two locks and one unlock the planes are still readable, and the
    // second unlock takes them away.
    buffer->lockBaseAddress(kCVPixelBufferLock_ReadOnly);
    EXPECT_EQ(buffer->unlockBaseAddress(kCVPixelBufferLock_ReadOnly), 0);
    ASSERT_NE(buffer->baseAddressOfPlane(0), nullptr);
    // Chroma follows luma directly, padding included: for 352 x 288 with stride 416 it starts at
    // byte 416 * 288 = 119808.
    EXPECT_EQ(buffer->baseAddressOfPlane(1), buffer->baseAddressOfPlane(0) + stride * size.height);
    EXPECT_EQ(buffer->baseAddressOfPlane(2), nullptr);
    EXPECT_EQ(buffer->unlockBaseAddress(), 0);
    EXPECT_EQ(buffer->baseAddressOfPlane(1), nullptr);
  }
}

TEST_F(PictureSourcesTest, RawFilesPlayTheirWholeFramesInALoopScaledIntoPaddedRows) {
  for (auto format : {RawPictureFormat::i420, RawPictureFormat::nv12}) {
    SCOPED_TRACE(format == RawPictureFormat::i420 ? "I420" : "NV12");
    auto bytes = flatFrame(50, 60, 70, format);
    const auto second = flatFrame(150, 160, 170, format);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), 5, 255);  // a cut-off third frame is left out
    writePictureFile("frames.yuv", bytes);
    auto source = FileCameraSource::openRaw("frames.yuv", 4, 4, format);
    ASSERT_TRUE(source);
    // Two frames of 24 bytes and 5 stray ones make 53 bytes, which hold 2 whole frames.
    EXPECT_EQ(source->frameCount(), 2u);

    // 8 pixels in rows of 12 bytes leave 4 bytes of padding, and the 4 x 4 frames have to be
    // scaled up to 8 x 6.
    auto picture = CVPixelBuffer::createNV12(8, 6, 12);
    picture->lockBaseAddress();
    // Marks the buffer beforehand, so that a write into the padding would show.
    std::memset(picture->baseAddressOfPlane(0), 0xEE, picture->dataSize());
    // Number 2 is past the last frame and wraps round to frame 0, with luma 50 again.
    for (auto [number, expectedLuma] : {std::pair<int, std::uint8_t>{0, 50}, {1, 150}, {2, 50}}) {
      source->drawPicture(*picture, number);
      // Follows the frames made above: 50, 60, 70 and 150, 160, 170.
      const std::uint8_t cb = expectedLuma + 10, cr = expectedLuma + 20;
      for (std::size_t row = 0; row < 6; ++row) {
        const auto* luma = picture->baseAddressOfPlane(0) + row * 12;
        EXPECT_EQ(std::vector<std::uint8_t>(luma, luma + 12),
                  (std::vector<std::uint8_t>{expectedLuma, expectedLuma, expectedLuma, expectedLuma, expectedLuma, expectedLuma,
                                             expectedLuma, expectedLuma, 0xEE, 0xEE, 0xEE, 0xEE}));
      }
      for (std::size_t row = 0; row < 3; ++row) {
        const auto* chroma = picture->baseAddressOfPlane(1) + row * 12;
        // The same pairs are expected for both file formats, so I420 planes must be interleaved on
        // the way.
        EXPECT_EQ(std::vector<std::uint8_t>(chroma, chroma + 12),
                  (std::vector<std::uint8_t>{cb, cr, cb, cr, cb, cr, cb, cr, 0xEE, 0xEE, 0xEE, 0xEE}));
      }
    }
    picture->unlockBaseAddress();
  }

  // One byte short of a single 4 x 4 frame.
  writePictureFile("short.yuv", std::vector<std::uint8_t>(23, 0));
  EXPECT_FALSE(FileCameraSource::openRaw("short.yuv", 4, 4, RawPictureFormat::nv12));
  EXPECT_FALSE(FileCameraSource::openRaw("missing.yuv", 4, 4, RawPictureFormat::nv12));
  // The file exists and is long enough for a frame; the odd width is what is refused.
  EXPECT_FALSE(FileCameraSource::openRaw("frames.yuv", 3, 4, RawPictureFormat::nv12));
  writePictureFile("text.png", {'n', 'o', 't'});
  EXPECT_FALSE(FileCameraSource::openPicture("text.png"));
}

TEST_F(PictureSourcesTest, APictureFileInFrontOfTheCameraReachesThePreviewInItsColours) {
  // Red on the left, blue on the right, 65 pixels wide: the odd column is cut.
  auto context = oskit::ui::CGContext::createBitmap({65, 48}, 1, true);
  context->setFillColor(oskit::ui::UIColor::redColor());
  context->fillRect({{0, 0}, {32, 48}});
  context->setFillColor(oskit::ui::UIColor::blueColor());
  // Reaches from column 32 to 65, so once the odd column is cut each colour is 32 pixels wide.
  context->fillRect({{32, 0}, {33, 48}});
  writePictureFile("scene.png", oskit::ui::UIImagePNGRepresentation(*context->makeImage()));
  auto source = FileCameraSource::openPicture("scene.png");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->width(), 64u);
  EXPECT_EQ(source->height(), 48u);

  auto camera = AVCaptureDevice::defaultDeviceWithMediaType(AVMediaTypeVideo);
  camera->setPictureSource(source);
  auto session = AVCaptureSession::create();
  session->setSessionPreset(AVCaptureSessionPreset352x288);
  session->addInput(AVCaptureDeviceInput::deviceInputWithDevice(camera));
  auto layer = AVCaptureVideoPreviewLayer::layerWithSession(session);
  // In AVFoundation, landscapeRight video matches a device held landscapeLeft, so the checks below
  // expect red to stay on the left.
  layer->setOrientation(AVCaptureVideoOrientation::landscapeRight);
  UIDevice::currentDevice().setOrientation(UIDeviceOrientation::landscapeLeft);
  session->startRunning();
  // Enough time on the clock for a first picture to reach the layer.
  advance(34);
  ASSERT_TRUE(layer->contents);
  EXPECT_EQ(layer->contents->pixelWidth(), 352);
  // Both samples lie halfway down and well away from the border between the colours, near column
  // 176 of 352.
  const auto left = layer->contents->colorAtPixel(80, 144);
  const auto right = layer->contents->colorAtPixel(270, 144);
  // The limits leave room for the small losses of going to YCbCr and back.
  EXPECT_GT(left.red(), 0.9);
  EXPECT_LT(left.blue(), 0.1);
  EXPECT_GT(right.blue(), 0.9);
  EXPECT_LT(right.red(), 0.1);
}
