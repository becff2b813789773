#include <gtest/gtest.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <webp/decode.h>
#include <webp/encode.h>

#include "UIKitFixture.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImageCodec.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/GifLayout.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageCodec.h"

using namespace oskit::ui;

namespace {
// 4 × 2 pixels: left half red, right half blue, top-right pixel half transparent green.
std::shared_ptr<UIImage> sample() {
  UIGraphicsBeginImageContextWithOptions({4, 2}, false, 1);
  CGContext* c = UIGraphicsGetCurrentContext();
  c->setFillColor(UIColor::redColor());
  c->fillRect(CGRectMake(0, 0, 2, 2));
  c->setFillColor(UIColor::blueColor());
  c->fillRect(CGRectMake(2, 0, 2, 2));
  c->setBlendMode(CGBlendMode::copy);
  c->setFillColor(UIColor(0, 1, 0, 0.5));
  c->fillRect(CGRectMake(3, 0, 1, 1));
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

// A picture drawn in points at its scale: each rectangle filled with its colour in turn.
struct Fill {
  CGRect rect;
  uint32_t rgb;
};
std::shared_ptr<UIImage> pictureOf(CGSize size, double scale, const std::vector<Fill>& fills) {
  UIGraphicsBeginImageContextWithOptions(size, false, scale);
  for (const Fill& fill : fills) {
    UIGraphicsGetCurrentContext()->setFillColor(UIColor::colorWithRGBHex(fill.rgb));
    UIGraphicsGetCurrentContext()->fillRect(fill.rect);
  }
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image;
}

// The picture drawn over a rectangle of the size at (0, 0), in a context of that size and scale.
std::shared_ptr<UIImage> drawnAt(const UIImage& image, CGSize size, double scale) {
  UIGraphicsBeginImageContextWithOptions(size, false, scale);
  UIGraphicsGetCurrentContext()->drawImage_inRect(image, CGRectMake(0, 0, size.width, size.height));
  auto drawn = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return drawn;
}
}  // namespace

TEST(UIImageTest, PngRoundTripKeepsEveryPixelAndAlpha) {
  auto image = sample();
  auto decoded = UIImage::imageWithData(UIImagePNGRepresentation(*image));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->size(), (CGSize{4, 2}));
  EXPECT_EQ(decoded->colorAtPixel(0, 1).rgbHex(), 0xFF0000u);
  EXPECT_EQ(decoded->colorAtPixel(2, 1).rgbHex(), 0x0000FFu);
  EXPECT_NEAR(decoded->colorAtPixel(3, 0).alpha(), 0.5, 0.01);
  EXPECT_EQ(decoded->colorAtPixel(3, 0).rgbHex(), 0x00FF00u);
}

TEST(UIImageTest, APixelReadsAsItsColourAndClearWhereNothingWasDrawnOrOutsideThePicture) {
  // Red over the left half alone: the right half was never drawn and stays transparent.
  auto image = pictureOf({4, 2}, 1, {{CGRectMake(0, 0, 2, 2), 0xFF0000}});
  EXPECT_EQ(image->colorAtPixel(1, 1), UIColor::redColor());
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 0}, {3, 1}, {-1, 0}, {0, -1}, {4, 0}, {0, 2}, {4, 2}}) {
    EXPECT_EQ(image->colorAtPixel(x, y), UIColor::clearColor()) << x << "," << y;
  }
}

TEST(UIImageTest, JpegAndWebpDecodeToTheirColours) {
  UIGraphicsBeginImageContextWithOptions({32, 16}, true, 1);
  UIGraphicsGetCurrentContext()->setFillColor(UIColor::colorWithRGBHex(0x1B6ACD));
  UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 32, 16));
  auto blue = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();

  auto jpeg = UIImageJPEGRepresentation(*blue, 0.9);
  ASSERT_GT(jpeg.size(), 100u);
  EXPECT_EQ(jpeg[0], 0xFF);
  auto fromJpeg = UIImage::imageWithData(jpeg, 2);
  ASSERT_NE(fromJpeg, nullptr);
  EXPECT_EQ(fromJpeg->size(), (CGSize{16, 8}));
  UIColor c = fromJpeg->colorAtPixel(10, 10);
  EXPECT_NEAR(c.red() * 255, 0x1B, 4);
  EXPECT_NEAR(c.green() * 255, 0x6A, 4);
  EXPECT_NEAR(c.blue() * 255, 0xCD, 4);

  uint8_t rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
  uint8_t* out = nullptr;
  size_t size = WebPEncodeLosslessRGBA(rgba, 2, 2, 8, &out);
  ASSERT_GT(size, 0u);
  auto fromWebp = UIImage::imageWithData(std::vector<uint8_t>(out, out + size));
  WebPFree(out);
  ASSERT_NE(fromWebp, nullptr);
  EXPECT_EQ(fromWebp->colorAtPixel(1, 0).rgbHex(), 0x00FF00u);
  EXPECT_EQ(fromWebp->colorAtPixel(0, 1).rgbHex(), 0x0000FFu);
  EXPECT_EQ(fromWebp->colorAtPixel(1, 1).alpha(), 0);
}

TEST(UIImageTest, BrokenOrUnknownDataGivesNoPicture) {
  auto png = UIImagePNGRepresentation(*sample());
  png.resize(png.size() / 2);
  EXPECT_EQ(UIImage::imageWithData(png), nullptr);
  EXPECT_EQ(UIImage::imageWithData({'G', 'I', 'F', '8', '9', 'a'}), nullptr);
  EXPECT_EQ(UIImage::imageWithData({1, 2, 3}), nullptr);
  // A header claiming a huge picture is refused before anything is allocated.
  std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 6, 0, 0, 0};
  EXPECT_EQ(UIImage::imageWithData(huge), nullptr);
}

TEST(UIImageTest, AWebpCutShortGivesNoPictureAndLetsItsSurfaceGo) {
  // Its header reads whole, so the surface is made before the picture data fails: the sanitizer's
  // leak check at the process's end sees the surface go with the refusal.
  std::vector<uint8_t> rgba(64 * 64 * 4);
  uint32_t noise = 1;
  for (uint8_t& byte : rgba) byte = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 16);
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), 64, 64, 64 * 4, &out);
  const std::vector<uint8_t> cut(out, out + size / 2);
  WebPFree(out);
  ASSERT_GT(size, 1000u);
  int width = 0, height = 0;
  ASSERT_TRUE(WebPGetInfo(cut.data(), cut.size(), &width, &height));
  EXPECT_EQ(UIImage::imageWithData(cut), nullptr);
}

TEST(UIImageTest, OrientationTurnsThePictureWhenDrawn) {
  auto image = sample();
  // "right": the stored picture is shown turned a quarter clockwise, so it stands 2 wide and 4 high.
  auto turned = UIImage::imageWithCGImage(image->CGImage(), 1, UIImageOrientation::right);
  EXPECT_EQ(turned->size(), (CGSize{2, 4}));
  UIGraphicsBeginImageContextWithOptions(turned->size(), false, 1);
  UIGraphicsGetCurrentContext()->drawImage_inRect(*turned, CGRectMake(0, 0, 2, 4));
  auto drawn = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  // The stored left column (red) becomes the top row, the right column the bottom row, and the
  // stored top-right pixel (green) the bottom-right one.
  EXPECT_EQ(drawn->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);
  EXPECT_EQ(drawn->colorAtPixel(0, 3).rgbHex(), 0x0000FFu);
  EXPECT_EQ(drawn->colorAtPixel(1, 3).rgbHex(), 0x00FF00u);
}

TEST(UIImageTest, AStretchedPictureKeepsItsCapsAndFillsItsMiddleWithTheMiddlePixels) {
  constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
  // A chat bubble: a red frame two points wide round one green point, with caps of two points.
  auto bubble = [](double scale) {
    return pictureOf({5, 5}, scale, {{CGRectMake(0, 0, 5, 5), kRed}, {CGRectMake(2, 2, 1, 1), kGreen}})
        ->stretchableImageWithLeftCapWidth_topCapHeight(2, 2);
  };
  auto bubbleAt = [](double x, double y, CGSize size) {
    return x >= 2 && x < size.width - 2 && y >= 2 && y < size.height - 2 ? kGreen : kRed;
  };
  // A tool button: six red columns, a green one and six blue ones, stretched across only.
  auto button = [](double scale) {
    return pictureOf({13, 4}, scale,
                     {{CGRectMake(0, 0, 6, 4), kRed}, {CGRectMake(6, 0, 1, 4), kGreen}, {CGRectMake(7, 0, 6, 4), kBlue}})
        ->stretchableImageWithLeftCapWidth_topCapHeight(6, 0);
  };
  auto buttonAt = [](double x, double, CGSize size) { return x < 6 ? kRed : x < size.width - 6 ? kGreen : kBlue; };
  struct Case {
    std::string name;
    std::shared_ptr<UIImage> picture;
    CGSize size;
    double scale;  // of the drawing
    std::function<uint32_t(double x, double y, CGSize size)> expected;
  };
  const std::vector<Case> cases = {
      {"bubble", bubble(1), {40, 30}, 1, bubbleAt},
      {"bubble at scale 2", bubble(2), {40, 30}, 2, bubbleAt},
      {"bubble of scale 2 drawn at scale 1", bubble(2), {40, 30}, 1, bubbleAt},
      {"button", button(2), {60, 10}, 2, buttonAt},
      {"button drawn narrower and lower", button(2), {20, 2}, 2, buttonAt},
  };
  for (const Case& c : cases) {
    const auto drawn = drawnAt(*c.picture, c.size, c.scale);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < drawn->pixelHeight(); ++y)
      for (int x = 0; x < drawn->pixelWidth(); ++x) {
        const UIColor got = drawn->colorAtPixel(x, y);
        if (got.alpha() == 1 && got.rgbHex() == c.expected((x + 0.5) / c.scale, (y + 0.5) / c.scale, c.size)) continue;
        if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(wrong, 0) << c.name << ": the first wrong pixel is at " << first;
  }
}

namespace {
// A GIF of a red and a blue colour over a canvas, its frames written by the given step.
std::vector<uint8_t> gifOf(int canvasWidth, int canvasHeight, const std::function<void(GifFileType*)>& writeFrames) {
  std::vector<uint8_t> out;
  auto writer = [](GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writer, &error);
  GifColorType colors[2] = {{255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colors);
  EGifPutScreenDesc(gif, canvasWidth, canvasHeight, 1, 0, map);
  writeFrames(gif);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// A two-frame 2 × 1 GIF: red then blue, 20 and 30 hundredths of a second.
std::vector<uint8_t> twoFrameGif() {
  return gifOf(2, 1, [](GifFileType* gif) {
    for (int frame = 0; frame < 2; ++frame) {
      GraphicsControlBlock gcb{};
      gcb.DelayTime = frame == 0 ? 20 : 30;
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
      GifByteType ext[4];
      size_t len = EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
      EGifPutImageDesc(gif, 0, 0, 2, 1, false, nullptr);
      GifPixelType row[2] = {static_cast<GifPixelType>(frame), static_cast<GifPixelType>(frame)};
      EGifPutLine(gif, row, 2);
    }
  });
}

// A GIF of one-pixel frames over a canvas of the given size.
std::vector<uint8_t> onePixelFramesGif(int canvasWidth, int canvasHeight, int frames) {
  return gifOf(canvasWidth, canvasHeight, [frames](GifFileType* gif) {
    for (int frame = 0; frame < frames; ++frame) {
      EGifPutImageDesc(gif, 0, 0, 1, 1, false, nullptr);
      GifPixelType pixel = 1;
      EGifPutLine(gif, &pixel, 1);
    }
  });
}
}  // namespace

TEST(UIImageTest, AGifWhoseCanvasHasNoWidthOrNoHeightGivesNoPicture) {
  EXPECT_EQ(UIImage::imageWithData(onePixelFramesGif(2, 0, 1)), nullptr);
  EXPECT_EQ(UIImage::imageWithData(onePixelFramesGif(0, 2, 1)), nullptr);
}

TEST(UIImageTest, GifDecodesEveryFrameWithItsDuration) {
  auto image = UIImage::imageWithData(twoFrameGif());
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->images().size(), 2u);
  EXPECT_DOUBLE_EQ(image->duration(), 0.5);
  EXPECT_EQ(image->images()[0]->colorAtPixel(1, 0).rgbHex(), 0xFF0000u);
  EXPECT_EQ(image->images()[1]->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);
  EXPECT_EQ(image->colorAtPixel(0, 0).rgbHex(), 0xFF0000u);  // the picture itself is the first frame
}

TEST(UIImageTest, GifFramesAreComposedAsTheirDisposalSays) {
  // On a 3 x 1 canvas: red all over; blue in the middle, put back afterwards; blue on the right,
  // cleared afterwards; blue on the left.
  struct Frame {
    int left, width, disposal;
  };
  const Frame frames[] = {{0, 3, DISPOSE_DO_NOT}, {1, 1, DISPOSE_PREVIOUS}, {2, 1, DISPOSE_BACKGROUND}, {0, 1, DISPOSE_DO_NOT}};
  const auto gif = gifOf(3, 1, [&frames](GifFileType* gif) {
    for (const Frame& frame : frames) {
      GraphicsControlBlock gcb{};
      gcb.DisposalMode = frame.disposal;
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
      GifByteType ext[4];
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&gcb, ext)), ext);
      EGifPutImageDesc(gif, frame.left, 0, frame.width, 1, false, nullptr);
      std::vector<GifPixelType> row(frame.width, frame.width == 3 ? 0 : 1);
      EGifPutLine(gif, row.data(), frame.width);
    }
  });
  auto image = UIImage::imageWithData(gif);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->images().size(), 4u);
  auto pixels = [&](int frame) {
    std::vector<uint32_t> out;
    for (int x = 0; x < 3; ++x) {
      const UIColor c = image->images()[frame]->colorAtPixel(x, 0);
      out.push_back(c.alpha() == 0 ? 0 : c.rgbHex());
    }
    return out;
  };
  EXPECT_EQ(pixels(1), (std::vector<uint32_t>{0xFF0000, 0x0000FF, 0xFF0000}));
  EXPECT_EQ(pixels(2), (std::vector<uint32_t>{0xFF0000, 0xFF0000, 0x0000FF}));
  EXPECT_EQ(pixels(3), (std::vector<uint32_t>{0x0000FF, 0xFF0000, 0}));
}

TEST(UIImageTest, GifsWhoseDecodingWouldPassThePixelLimitAreRefusedBeforeDecoding) {
  // Each frame is a canvas of its own, composed on one more canvas: two frames of 4096 x 4096 are
  // within the limit, three are not.
  const auto threeFrames = onePixelFramesGif(4096, 4096, 3);
  EXPECT_EQ(GifLayout::scan(threeFrames)->frames, 3);
  EXPECT_LE(GifLayout::scan(onePixelFramesGif(4096, 4096, 2))->heldPixels(UIImageCodec::kMaxFrames),
            UIImageCodec::kMaxPixels);
  EXPECT_TRUE(UIImageCodec::decode(threeFrames).frames.empty());
  // A single frame as large as the whole limit leaves no room for the canvas.
  const auto wholeLimit = onePixelFramesGif(8192, 8192, 1);
  EXPECT_LT(wholeLimit.size(), 64u);
  EXPECT_TRUE(UIImageCodec::decode(wholeLimit).frames.empty());

  // A frame claiming 65535 x 65535 pixels inside a one-pixel picture of a few bytes: the reader
  // would hold a byte for each.
  std::vector<uint8_t> hugeFrame = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                    0, 0, 0, 255, 255, 255,                                // colour table
                                    0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0,          // the frame
                                    2, 2, 0x4C, 0x01, 0, 0x3B};
  EXPECT_TRUE(UIImageCodec::decode(hugeFrame).frames.empty());
  hugeFrame[24] = hugeFrame[25] = hugeFrame[26] = hugeFrame[27] = 1;  // the same as a 257 x 257 frame
  EXPECT_LE(GifLayout::scan(hugeFrame)->heldPixels(UIImageCodec::kMaxFrames), UIImageCodec::kMaxPixels);

  // Blocks that run past the data are refused too.
  const auto whole = twoFrameGif();
  EXPECT_FALSE(GifLayout::scan(std::vector<uint8_t>(whole.begin(), whole.end() - 6)).has_value());
  EXPECT_EQ(GifLayout::scan(whole)->frames, 2);
}

TEST(UIImageTest, AGifOfCountlessFramesKeepsItsFirstOnes) {
  // A few bytes a frame: the reader holds them all, the picture only the first ones.
  const auto many = onePixelFramesGif(2, 2, UIImageCodec::kMaxFrames + 500);
  auto image = UIImage::imageWithData(many);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->images().size(), size_t(UIImageCodec::kMaxFrames));
  EXPECT_NEAR(image->duration(), UIImageCodec::kMaxFrames * 0.1, 1e-6);  // a tenth of a second each
  EXPECT_EQ(image->images().back()->colorAtPixel(0, 0).rgbHex(), 0x0000FFu);
}

TEST(UIImageTest, NamedPicturesComeFromTheBundleWithTheirScale) {
  auto folder = std::filesystem::path(testing::TempDir()) / ("bundle_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto png = UIImagePNGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {40, 20}));
  std::ofstream(folder / "toolbar_btn_back@2x.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  oskit::AppFolders::setResourcesFolder(folder);
  auto image = UIImage::imageNamed("toolbar_btn_back");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), (CGSize{20, 10}));
  // A name given with its extension finds the picture drawn for the screen's scale.
  auto named = UIImage::imageNamed("toolbar_btn_back.png");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->scale(), 2);
  EXPECT_EQ(UIImage::imageNamed("toolbar_btn_back.jpg"), nullptr);
  EXPECT_EQ(UIImage::imageNamed("no_such_picture"), nullptr);
  EXPECT_EQ(UIImage::imageNamed(""), nullptr);
  oskit::AppFolders::setResourcesFolder({});
  std::filesystem::remove_all(folder);
}

TEST(UIImageTest, APictureFileFoundByItsNameTakesTheScaleItsNameGives) {
  auto folder = std::filesystem::path(testing::TempDir()) / ("named_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto red = UIImage::imageWithColor(UIColor::redColor(), {40, 20});
  const auto png = UIImagePNGRepresentation(*red), jpeg = UIImageJPEGRepresentation(*red, 0.9);
  uint8_t* webp = nullptr;
  const std::vector<uint8_t> rgba(40 * 20 * 4, 0xFF);
  const size_t webpSize = WebPEncodeLosslessRGBA(rgba.data(), 40, 20, 40 * 4, &webp);
  const std::vector<uint8_t> webpBytes(webp, webp + webpSize);
  WebPFree(webp);
  struct Case {
    std::string file;  // in the bundle
    std::vector<uint8_t> bytes;
    std::string name;  // asked for, empty to open the file by its path
    double scale;
  };
  const std::vector<Case> cases = {
      {"chat_bubble@2x.jpg", jpeg, "chat_bubble.jpg", 2},
      {"tool_more@2x.webp", webpBytes, "tool_more.webp", 2},
      // A dot in a name that is no picture's extension is part of the name.
      {"emoji.v2@2x.png", png, "emoji.v2", 2},
      {"avatar_bob@3x.png", png, "", 3},
      // An at sign that names no scale: an address in a cached avatar's name.
      {"avatar_bob@corp.com.png", png, "", 1},
      {"avatar_ann@x.png", png, "", 1},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / c.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
  }
  oskit::AppFolders::setResourcesFolder(folder);
  for (const Case& c : cases) {
    const auto image = c.name.empty() ? UIImage::imageWithContentsOfFile((folder / c.file).string()) : UIImage::imageNamed(c.name);
    ASSERT_NE(image, nullptr) << c.file;
    EXPECT_EQ(image->scale(), c.scale) << c.file;
    EXPECT_EQ(image->size(), (CGSize{40 / c.scale, 20 / c.scale})) << c.file;
  }
  oskit::AppFolders::setResourcesFolder({});
  std::filesystem::remove_all(folder);
}

TEST(UIImageTest, AJpegTakesTheOrientationOfItsExifBlock) {
  if (std::system("command -v exiftool >/dev/null") != 0) GTEST_SKIP() << "exiftool is not installed";
  auto folder = std::filesystem::path(testing::TempDir());
  auto jpeg = UIImageJPEGRepresentation(*UIImage::imageWithColor(UIColor::redColor(), {40, 20}), 0.9);
  auto path = folder / "turned.jpg";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  EXPECT_EQ(UIImage::imageWithContentsOfFile(path.string())->imageOrientation(), UIImageOrientation::up);
  ASSERT_EQ(std::system(("exiftool -q -overwrite_original -n -Orientation=6 " + path.string()).c_str()), 0);
  auto turned = UIImage::imageWithContentsOfFile(path.string());
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->imageOrientation(), UIImageOrientation::right);
  EXPECT_EQ(turned->size(), (CGSize{20, 40}));
  std::ifstream in(path, std::ios::binary);
  UIImage::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(UIImageCodec::jpegExifOrientation(bytes), 6);
  // Cut inside the EXIF block: nothing is read past the end, and the picture stays upright.
  for (size_t cut : {size_t(8), size_t(30), size_t(60)}) {
    UIImage::Bytes truncated(bytes.begin(), bytes.begin() + std::min(cut, bytes.size()));
    EXPECT_EQ(UIImageCodec::jpegExifOrientation(truncated), 1) << cut;
  }
}

TEST(UIImageTest, EveryExifOrientationIsShownUprightAsImageMagickTurnsIt) {
  if (std::system("command -v exiftool >/dev/null && command -v mogrify >/dev/null") != 0)
    GTEST_SKIP() << "exiftool or ImageMagick is not installed";
  // Six cells of 16 x 16 pixels in three columns and two rows, each of its own colour: each turn
  // and mirror puts them in other places.
  const uint32_t colours[] = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020, 0xE020E0, 0x20E0E0};
  std::vector<Fill> cells;
  for (int i = 0; i < 6; ++i) cells.push_back({CGRectMake(i % 3 * 16, i / 3 * 16, 16, 16), colours[i]});
  const auto stored = UIImageJPEGRepresentation(*pictureOf({48, 32}, 1, cells), 1);
  // Each copy of the picture gets its orientation from exiftool, and ImageMagick turns each upright.
  const auto folder = std::filesystem::path(testing::TempDir()) / "orientations";
  std::filesystem::create_directories(folder);
  auto pathOf = [&](int orientation, const char* extension) {
    return (folder / (std::to_string(orientation) + extension)).string();
  };
  std::string tagging = "exiftool", turning = "mogrify -auto-orient -format png";
  for (int orientation = 1; orientation <= 8; ++orientation) {
    std::ofstream(pathOf(orientation, ".jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
    tagging += (orientation > 1 ? " -execute -Orientation=" : " -Orientation=") + std::to_string(orientation) + " " +
               pathOf(orientation, ".jpg");
    turning += " " + pathOf(orientation, ".jpg");
  }
  ASSERT_EQ(std::system((tagging + " -common_args -q -overwrite_original -n").c_str()), 0);
  ASSERT_EQ(std::system(turning.c_str()), 0);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    const auto expected = UIImage::imageWithContentsOfFile(pathOf(orientation, ".png"));
    const auto shown = UIImage::imageWithContentsOfFile(pathOf(orientation, ".jpg"));
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(shown, nullptr);
    // The last four stand the picture on its side.
    ASSERT_EQ(expected->size(), (orientation > 4 ? CGSize{32, 48} : CGSize{48, 32}));
    ASSERT_EQ(shown->size(), expected->size());
    const auto drawn = drawnAt(*shown, shown->size(), 1);
    // The middle of each cell where the upright picture has it.
    for (int y = 8; y < expected->pixelHeight(); y += 16)
      for (int x = 8; x < expected->pixelWidth(); x += 16) {
        const UIColor want = expected->colorAtPixel(x, y), got = drawn->colorAtPixel(x, y);
        EXPECT_NEAR(got.red(), want.red(), 0.1) << x << "," << y;
        EXPECT_NEAR(got.green(), want.green(), 0.1) << x << "," << y;
        EXPECT_NEAR(got.blue(), want.blue(), 0.1) << x << "," << y;
      }
  }
}
