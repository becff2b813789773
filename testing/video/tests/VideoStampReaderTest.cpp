/*
 * Draws stamped pictures with the synthetic camera, puts them through what a video call or a view
 * might do to them, and checks what VideoStampReader reads back. Pictures go through an H.264
 * encoder and decoder in memory and come out as scaled RGBA, which the tests then turn, mirror or
 * set between black bars. The last test skips the codec and works on luma directly, to show that a
 * damaged stamp, a plain area, noise and a null pointer give no reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "oskit/device/CVPixelBuffer.h"
#include "oskit/device/FFmpegHandles.h"
#include "oskit/device/FFmpegLog.h"
#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/device/VideoStampLayout.h"
#include "testing/video/VideoStampReader.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

using namespace oskit::device;
using testkit::VideoStampReader;

namespace {

// A decoded picture as R, G, B, A bytes, rows without padding.
struct RgbaPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;

  std::optional<testkit::VideoStampReading> read() const {
    return VideoStampReader::readRGBA(pixels.data(), width, height, width * 4);
  }
  // Turned a quarter turn clockwise `turns` times.
  RgbaPicture turned(int turns) const {
    RgbaPicture picture = *this;
    for (int t = 0; t < turns; ++t) {
      // Width and height swap with each turn, and pixel (x, y) moves to column height - 1 - y of
      // row x. In a 640 × 480 picture the top left pixel lands at column 479 of row 0.
      RgbaPicture next{picture.height, picture.width, std::vector<std::uint8_t>(picture.pixels.size())};
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          std::memcpy(&next.pixels[(x * next.width + (next.width - 1 - y)) * 4], &picture.pixels[(y * picture.width + x) * 4], 4);
      picture = std::move(next);
    }
    return picture;
  }
};

// Synthetic camera pictures of 640 × 480 with padded rows, as the camera makes them.
std::vector<std::shared_ptr<CVPixelBuffer>> cameraPictures(AVCaptureDevicePosition camera, int count) {
  SyntheticCameraSource source(camera);
  std::vector<std::shared_ptr<CVPixelBuffer>> pictures;
  for (int i = 0; i < count; ++i) {
    // Rows are 704 bytes apart for 640 pixels, so code that mistakes the width for the stride
    // shows up as a skewed picture.
    auto picture = CVPixelBuffer::createNV12(640, 480, 704);
    picture->lockBaseAddress();
    // The index becomes the frame counter in the stamp, which the tests compare with the picture's
    // place in the list.
    source.drawPicture(*picture, static_cast<std::uint64_t>(i));
    picture->unlockBaseAddress();
    pictures.push_back(picture);
  }
  return pictures;
}

// Encodes the pictures with x264 at 500 kbit/s and 10 pictures a second, decodes them with
// FFmpeg's H.264 decoder and scales the decoded pictures to the given size.
std::vector<RgbaPicture> throughH264(const std::vector<std::shared_ptr<CVPixelBuffer>>& pictures, int width, int height) {
  oskit::ffmpeg::FFmpegLog::sendToLog();
  oskit::ffmpeg::CodecContext encoder;
  const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
  // An empty result fails the callers' size check, so a missing encoder is a test failure and not
  // a skip.
  if (!x264) return {};
  encoder.context = avcodec_alloc_context3(x264);
  encoder.context->width = 640;
  encoder.context->height = 480;
  encoder.context->pix_fmt = AV_PIX_FMT_NV12;
  // Timestamps count in tenths of a second, so the picture index serves as pts: picture 5 is shown
  // at 0.5 s.
  encoder.context->time_base = {1, 10};
  encoder.context->framerate = {10, 1};
  encoder.context->bit_rate = 500000;
  encoder.context->gop_size = 30;
  // Without B-frames pictures leave the codec in the order they went in, so decoded[i] can be
  // matched with pictures[i].
  encoder.context->max_b_frames = 0;
  av_opt_set(encoder.context->priv_data, "preset", "veryfast", 0);
  av_opt_set(encoder.context->priv_data, "tune", "zerolatency", 0);
  if (avcodec_open2(encoder.context, x264, nullptr) < 0) return {};

  oskit::ffmpeg::CodecContext decoder;
  const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
  decoder.context = avcodec_alloc_context3(h264);
  if (avcodec_open2(decoder.context, h264, nullptr) < 0) return {};

  std::vector<RgbaPicture> decoded;
  oskit::ffmpeg::Packet packet;
  oskit::ffmpeg::Frame frame;
  // Takes every picture that is ready and stops at the first nonzero result, be it a need for more
  // input or the end of the stream.
  auto drainDecoder = [&] {
    while (avcodec_receive_frame(decoder.context, frame.frame) == 0) {
      // Made for each picture from its own size and pixel format, so nothing is assumed about what
      // the decoder puts out.
      SwsContext* scaler = sws_getContext(frame.frame->width, frame.frame->height, static_cast<AVPixelFormat>(frame.frame->format),
                                          width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      RgbaPicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
      std::uint8_t* planes[] = {picture.pixels.data()};
      const int strides[] = {width * 4};
      sws_scale(scaler, frame.frame->data, frame.frame->linesize, 0, frame.frame->height, planes, strides);
      sws_freeContext(scaler);
      decoded.push_back(std::move(picture));
    }
  };
  // Hands each packet straight to the decoder and empties the decoder before the next one, so it
  // always has room for more input.
  auto drainEncoder = [&] {
    while (avcodec_receive_packet(encoder.context, packet.packet) == 0) {
      avcodec_send_packet(decoder.context, packet.packet);
      av_packet_unref(packet.packet);
      drainDecoder();
    }
  };
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A new frame for each picture, because the encoder may still hold a reference to the previous
    // one's buffer.
    oskit::ffmpeg::Frame input;
    input.frame->format = AV_PIX_FMT_NV12;
    input.frame->width = 640;
    input.frame->height = 480;
    input.frame->pts = static_cast<std::int64_t>(i);
    // The format and size must be set before this call, which derives the plane sizes and row
    // strides from them.
    av_frame_get_buffer(input.frame, 0);
    auto& picture = *pictures[i];
    picture.lockBaseAddress(kCVPixelBufferLock_ReadOnly);
    // Copied row by row because the two strides may differ. 640 bytes suit both planes: the chroma
    // plane has half the columns but two bytes in each.
    for (int plane = 0; plane < 2; ++plane)
      for (std::size_t row = 0; row < picture.heightOfPlane(plane); ++row)
        std::memcpy(input.frame->data[plane] + row * input.frame->linesize[plane],
                    picture.baseAddressOfPlane(plane) + row * picture.bytesPerRowOfPlane(plane), 640);
    picture.unlockBaseAddress(kCVPixelBufferLock_ReadOnly);
    avcodec_send_frame(encoder.context, input.frame);
    drainEncoder();
  }
  // A null frame makes the encoder give up what it still holds. Those packets must reach the
  // decoder before its own null packet, after which it takes no more input.
  avcodec_send_frame(encoder.context, nullptr);
  drainEncoder();
  avcodec_send_packet(decoder.context, nullptr);
  drainDecoder();
  return decoded;
}

}  // namespace

TEST(VideoStampReaderTest, ReadsEveryPictureBackAfterH264ScalingAndQuarterTurns) {
  constexpr int kPictures = 20;
  for (auto camera : {AVCaptureDevicePosition::back, AVCaptureDevicePosition::front}) {
    const auto pictures = cameraPictures(camera, kPictures);
    // The stamp's cells are 30 pixels wide at full size and 7.5 at 160 × 120, where the middle
    // third of a cell is only two or three pixels.
    for (auto [width, height] : {std::pair{640, 480}, std::pair{320, 240}, std::pair{160, 120}}) {
      const auto decoded = throughH264(pictures, width, height);
      // Must stop the test, since the loops below index decoded up to kPictures.
      ASSERT_EQ(decoded.size(), static_cast<std::size_t>(kPictures));
      for (int turns = 0; turns < 4; ++turns) {
        for (int i = 0; i < kPictures; ++i) {
          SCOPED_TRACE(testing::Message() << "camera " << static_cast<long>(camera) << ", " << width << "x" << height
                                          << ", picture " << i << ", turns " << turns);
          auto reading = decoded[i].turned(turns).read();
          ASSERT_TRUE(reading);
          EXPECT_EQ(reading->frameCounter, static_cast<std::uint32_t>(i));
          EXPECT_EQ(reading->camera, camera == AVCaptureDevicePosition::front ? "front" : "back");
          EXPECT_EQ(reading->rotation, turns * 90);
          EXPECT_FALSE(reading->mirrored);
        }
      }
    }
  }
}

TEST(VideoStampReaderTest, ReadsAStampInsideLetterboxBarsAndMirrored) {
  auto picture = cameraPictures(AVCaptureDevicePosition::front, 1).front();
  const auto decoded = throughH264({picture}, 320, 240);
  ASSERT_EQ(decoded.size(), 1u);
  // The picture fitted into a taller black view, and mirrored left to right.
  RgbaPicture view{320, 400, std::vector<std::uint8_t>(320 * 400 * 4, 0)};
  // The shift by 80 centres 240 rows in 400, leaving 80 black rows above and below. Column 319 - x
  // mirrors: column 0 goes to 319.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      std::memcpy(&view.pixels[((y + 80) * 320 + (319 - x)) * 4], &decoded[0].pixels[(y * 320 + x) * 4], 4);
  auto reading = view.read();
  ASSERT_TRUE(reading);
  // The reader tries all four unmirrored turns first, so this also shows that none of them passes
  // for a valid stamp.
  EXPECT_TRUE(reading->mirrored);
  EXPECT_EQ(reading->rotation, 0);
  EXPECT_EQ(reading->camera, "front");
  EXPECT_EQ(reading->frameCounter, 0u);
}

TEST(VideoStampReaderTest, GivesNothingForAPictureWithoutAWholeStamp) {
  auto stamped = cameraPictures(AVCaptureDevicePosition::back, 1).front();
  stamped->lockBaseAddress();
  // Shows that the untouched stamp reads, so the failure below comes from the one changed cell.
  ASSERT_TRUE(VideoStampReader::readNV12(*stamped));

  // One data cell turned from white to black breaks the check. The stamp's cells are 30 pixels,
  // from (140, 60) with the quiet border; the frame counter's first bit is inner cell (0, 2).
  auto broken = CVPixelBuffer::createNV12(640, 480, 704);
  broken->lockBaseAddress();
  std::memcpy(broken->baseAddressOfPlane(0), stamped->baseAddressOfPlane(0), stamped->dataSize());
  const auto inner = VideoStampLayout::encode({0, false});
  // The cell must be light to begin with, or painting it dark would change nothing. The arguments
  // match the picture: counter 0, back camera.
  ASSERT_FALSE(inner[0][2]);
  // Two cells come before the first inner one, the quiet border and the ring. Inner cell (0, 2)
  // therefore spans x from 140 + 4 * 30 = 260 to 289 and y from 120 to 149.
  constexpr int cell = 30, left = 140, top = 60, firstInner = 2;
  for (int y = top + firstInner * cell; y < top + (firstInner + 1) * cell; ++y)
    std::memset(broken->baseAddressOfPlane(0) + y * 704 + left + (firstInner + 2) * cell, 16, cell);
  EXPECT_FALSE(VideoStampReader::readNV12(*broken));

  // A plain picture and noise.
  std::vector<std::uint8_t> plain(640 * 480, 190);
  // 190 is above the reader's dark threshold of 100, so there is no dark region to try.
  EXPECT_FALSE(VideoStampReader::readLuma(plain.data(), 640, 480, 640));
  // The fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(640 * 480);
  for (auto& sample : noise) sample = static_cast<std::uint8_t>(random());
  EXPECT_FALSE(VideoStampReader::readLuma(noise.data(), 640, 480, 640));
  EXPECT_FALSE(VideoStampReader::readLuma(nullptr, 640, 480, 640));
  stamped->unlockBaseAddress();
  broken->unlockBaseAddress();
}
