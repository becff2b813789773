// Pictures another user sends: sizes, scans and buffers a hostile file can name are refused
// before they crash or exhaust the decoder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "testing/LargestAllocation.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageCodec.h"
#include "testing/PythonBytes.h"

using namespace oskit::ui;
using Bytes = UIImageCodec::Bytes;
using namespace jpegfixtures;

namespace {

// 43 bytes: a logical screen of the given size holding one white pixel, shown for a tenth of a
// second.
Bytes gifScreen(int width, int height) {
  return {'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8),
          0x80, 0, 0,                                    // a global colour table of two entries
          0, 0, 0, 255, 255, 255,                        //
          0x21, 0xF9, 4, 0, 10, 0, 0, 0,                 // graphic control: 10 hundredths
          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,               // a 1 x 1 frame at the corner
          2, 2, 0x4C, 0x01, 0,                           // its pixel: colour 1
          0x3B};
}

int widthOf(const UIImageCodec::Decoded& decoded) {
  return decoded.frames.empty() ? 0 : cairo_image_surface_get_width(decoded.frames[0]);
}

void release(UIImageCodec::Decoded& decoded) {
  for (cairo_surface_t* frame : decoded.frames) cairo_surface_destroy(frame);
}

}  // namespace

TEST(UIImageCodecTest, PicturesOnlyUpToTheLargestSurfaceAreDecoded) {
  // Few pixels in all, but wider or taller than the drawing library's surfaces: those used to
  // come back empty and be written through.
  const Bytes smallJpeg = jpegOf(8, 8, false);
  struct Case {
    std::string name;
    Bytes data;
    int width;  // 0: refused
  };
  const std::vector<Case> cases = {
      {"wide JPEG", withJpegSize(smallJpeg, 40000, 8), 0},
      {"tall JPEG", withJpegSize(smallJpeg, 8, 40000), 0},
      {"widest JPEG", withJpegSize(smallJpeg, UIImageCodec::kMaxSide, 8), UIImageCodec::kMaxSide},
      {"wide GIF", gifScreen(40000, 1), 0},
      {"tall GIF", gifScreen(1, 40000), 0},
      {"widest GIF", gifScreen(UIImageCodec::kMaxSide, 1), UIImageCodec::kMaxSide},
  };
  for (const auto& c : cases) {
    auto decoded = UIImageCodec::decode(c.data);
    EXPECT_EQ(widthOf(decoded), c.width) << c.name;
    for (cairo_surface_t* frame : decoded.frames) EXPECT_EQ(cairo_surface_status(frame), CAIRO_STATUS_SUCCESS) << c.name;
    release(decoded);
  }
  EXPECT_EQ(UIImage::imageWithData(withJpegSize(smallJpeg, 40000, 8)), nullptr);
}

TEST(UIImageCodecTest, AJpegWhoseScansReadTooManyBlocksIsRefused) {
  // 1024 x 1024: 16,384 luma blocks, read again by every copy of the last scan.
  const Bytes progressive = jpegOf(1024, 1024, true);
  auto ordinary = UIImageCodec::decode(withLastScanRepeated(progressive, 10));
  ASSERT_EQ(ordinary.frames.size(), 1u);
  auto image = UIImage::imageWithCGImage(ordinary.frames[0], 1, UIImageOrientation::up);
  EXPECT_NEAR(image->colorAtPixel(500, 500).red() * 255, 0x1B, 4);
  EXPECT_NEAR(image->colorAtPixel(500, 500).blue() * 255, 0xCD, 4);
  release(ordinary);

  const int repeats = static_cast<int>(UIImageCodec::kMaxScanBlocks / (1024 / 8 * 1024 / 8)) + 1;
  const Bytes endless = withLastScanRepeated(progressive, repeats);
  EXPECT_LT(endless.size(), 64u * 1024);  // a small file all the same
  EXPECT_TRUE(UIImageCodec::decode(endless).frames.empty());
}

TEST(UIImageCodecTest, AProgressiveJpegIsMeasuredWithTheCoefficientsItKeeps) {
  // 8192 x 8192 is the whole budget as a surface; a progressive picture also keeps every block's
  // coefficients (128 bytes a block) until its last scan.
  const Bytes progressive = withJpegSize(jpegOf(16, 16, true), 8192, 8192);
  EXPECT_LT(progressive.size(), 2048u);
  EXPECT_TRUE(UIImageCodec::decode(progressive).frames.empty());
}

TEST(UIImageCodecTest, AnOpaquePngBecomesOpaquePixelsOfItsColours) {
  cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
  cairo_t* cr = cairo_create(opaque);
  cairo_set_source_rgb(cr, 0x1B / 255.0, 0x6A / 255.0, 0xCD / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  const Bytes png = UIImageCodec::encodePNG(opaque);
  cairo_surface_destroy(opaque);
  ASSERT_EQ(png[25], 2);  // colour type: RGB without alpha

  auto image = UIImage::imageWithData(png);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(cairo_image_surface_get_format(image->CGImage()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(image->colorAtPixel(2, 1).rgbHex(), 0x1B6ACDu);
  EXPECT_EQ(image->colorAtPixel(2, 1).alpha(), 1);
}

TEST(UIImageCodecTest, APngIsReadWithoutTheChunksItIsNotDrawnFrom) {
  if (!LargestAllocation::available()) GTEST_SKIP() << "allocations are seen in sanitized builds only";
  const Bytes png = UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {3, 2}));
  // Python writes the chunks: a compressed text of 4 MiB of spaces, a private chunk, and a text
  // that claims 2 GiB in a few bytes.
  const std::string chunk = "(lambda t, d: struct.pack('>I', len(d)) + t + d + struct.pack('>I', __import__('zlib').crc32(t + d)))";
  const auto chunks = PythonBytes({chunk + "(b'zTXt', b'Comment\\x00\\x00' + __import__('zlib').compress(b' ' * (4 << 20), 9))",
                                   chunk + "(b'prVt', bytes(range(200)))",
                                   "struct.pack('>I', 0x7FFFFFF0) + b'tEXt' + b'Comment'"});
  ASSERT_EQ(chunks.size(), 3u);
  const std::string &text = chunks[0], &own = chunks[1], &endless = chunks[2];
  ASSERT_LT(text.size(), 16u * 1024);
  const size_t afterHeader = 8 + 25, beforeEnd = png.size() - 12;

  Bytes annotated = png;
  annotated.insert(annotated.begin() + afterHeader, own.begin(), own.end());
  annotated.insert(annotated.begin() + afterHeader, text.begin(), text.end());
  Bytes claiming = png;
  claiming.insert(claiming.begin() + beforeEnd, endless.begin(), endless.end());

  std::shared_ptr<UIImage> drawn, refused;
  size_t largest = 0;
  {
    LargestAllocation watch;
    drawn = UIImage::imageWithData(annotated);
    refused = UIImage::imageWithData(claiming);
    largest = watch.bytes();
  }
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->colorAtPixel(2, 1).rgbHex(), 0xFF0000u);
  EXPECT_EQ(refused, nullptr);
  EXPECT_LT(largest, 1u << 20);
}

TEST(UIImageCodecTest, TheOrientationIsReadFromTheExifBlockAloneAndWithinItsSegment) {
  // Python writes the segments: seg(marker, body) with its length, exif(byte order, orientation)
  // an EXIF block of one IFD holding the orientation alone.
  const std::string seg = "(lambda m, b: bytes([0xFF, m]) + struct.pack('>H', len(b) + 2) + b)";
  const std::string exif =
      "(lambda e, o, order=None: b'Exif\\x00\\x00' + (order or (b'MM' if e == '>' else b'II')) + "
      "struct.pack(e + 'HIH', 42, 8, 1) + struct.pack(e + 'HHIHH', 0x112, 3, 1, o, 0) + struct.pack(e + 'I', 0))";
  const std::string xmp = "b'http://ns.adobe.com/xap/1.0/\\x00<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>'";
  // A segment whose length claims only the first bytes of its body: the rest follows in the file.
  const std::string claiming = "(lambda n, b: b'\\xff\\xe1' + struct.pack('>H', n + 2) + b)";
  struct Case {
    std::string name;
    std::string segments;  // put after the picture's start
    int orientation;
    bool endsTheFile = false;  // else the picture follows
  };
  const std::vector<Case> cases = {
      {"big-endian", seg + "(0xE1, " + exif + "('>', 6))", 6},
      {"little-endian, as phones write it", seg + "(0xE1, " + exif + "('<', 8))", 8},
      {"XMP before the EXIF block", seg + "(0xE1, " + xmp + ") + " + seg + "(0xE1, " + exif + "('>', 3))", 3},
      {"an orientation past 8", seg + "(0xE1, " + exif + "('>', 9))", 1},
      {"no byte order", seg + "(0xE1, " + exif + "('<', 6, b'IM'))", 1},
      {"the segment holds the whole entry", claiming + "(28, " + exif + "('>', 5))", 5},
      {"the segment ends inside the entry", claiming + "(27, " + exif + "('>', 5))", 1},
      {"the IFD lies past the segment, in the next one",
       claiming + "(14, b'Exif\\x00\\x00MM' + struct.pack('>HI', 42, 12)) + " + seg +
           "(0xE2, struct.pack('>HHHIHHI', 1, 0x112, 3, 1, 6, 0, 0))",
       1},
      {"the segment runs past the end of the file", "b'\\xff\\xe1\\xff\\xff' + " + exif + "('>', 6)", 1, true},
      {"an EXIF block after the image data",
       seg + "(0xDA, bytes([1, 1, 0, 0, 63, 0])) + " + seg + "(0xE1, " + exif + "('>', 6))", 1},
  };
  std::vector<std::string> expressions;
  for (const Case& c : cases) expressions.push_back(c.segments);
  const auto segments = PythonBytes(expressions);
  const Bytes picture = jpegOf(8, 8, false);
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_NE(segments[i], "<python failed>") << cases[i].name;
    Bytes jpeg(picture.begin(), picture.begin() + 2);
    jpeg.insert(jpeg.end(), segments[i].begin(), segments[i].end());
    if (!cases[i].endsTheFile) jpeg.insert(jpeg.end(), picture.begin() + 2, picture.end());
    EXPECT_EQ(UIImageCodec::jpegExifOrientation(jpeg), cases[i].orientation) << cases[i].name;
  }
}
