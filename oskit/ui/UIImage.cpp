/*
 * Makes pictures from names, files, encoded bytes, surfaces or a plain colour, and reads their
 * size and pixels back. A name is turned into a path by the replaceable locator, the path gives
 * the scale, and the bytes go through UIImageCodec, which yields one frame or several. Each
 * UIImage owns one cairo reference to its surface; copies and animated pictures take another
 * reference to the same pixels rather than duplicating them. The resizing calls return such copies
 * and leave the original's insets alone.
 */
#include "oskit/ui/UIImage.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "oskit/foundation/AppFolders.h"
#include "oskit/ui/UIImageCodec.h"

namespace oskit::ui {

namespace {
// Named pictures come from the bundle's resources.
// The files a picture name may stand for, the screen's scale first: "a" is "a", "a@2x.png", ...;
// "a.png" is "a@2x.png", "a@3x.png" or "a.png".
std::vector<std::string> candidateFiles(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    const std::string extension = name.substr(dot);
    if (extension == ".png" || extension == ".jpg" || extension == ".gif" || extension == ".webp") {
      const std::string stem = name.substr(0, dot);
      return {stem + "@2x" + extension, stem + "@3x" + extension, name};
    }
  }
  std::vector<std::string> files;
  for (const char* suffix : {"", "@2x.png", "@3x.png", ".png", ".jpg", ".gif", ".webp"}) files.push_back(name + suffix);
  return files;
}

std::optional<std::string> findInResources(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path folder = oskit::AppFolders::resources();
  for (const auto& file : candidateFiles(name)) {
    fs::path candidate = folder / file;
    // The error_code overload keeps a failed lookup from throwing; the search just moves on to the
    // next name.
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return std::nullopt;
}

UIImage::ResourceLocator& resourceLocator() {
  static UIImage::ResourceLocator locator = findInResources;
  return locator;
}

// "name@2x.png" → 2
double scaleFromName(const std::string& path) {
  auto at = path.rfind('@');
  if (at != std::string::npos && at + 2 < path.size() && path[at + 2] == 'x' && path[at + 1] >= '1' &&
      path[at + 1] <= '9')
    return path[at + 1] - '0';
  return 1;
}
}  // namespace

// Takes over the caller's reference without adding one, so a surface that someone else still owns
// must go through cairo_surface_reference first. A scale of zero or less becomes 1, since size()
// divides by it.
UIImage::UIImage(cairo_surface_t* surface, double scale, UIImageOrientation orientation)
    : surface_(surface), scale_(scale > 0 ? scale : 1), orientation_(orientation) {}

UIImage::~UIImage() { cairo_surface_destroy(surface_); }

void UIImage::setResourceLocator(ResourceLocator locator) {
  resourceLocator() = locator ? std::move(locator) : ResourceLocator(findInResources);
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
  if (name.empty() || !resourceLocator()) return nullptr;
  auto path = resourceLocator()(name);
  return path ? imageWithContentsOfFile(*path) : nullptr;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return imageWithData(data, scaleFromName(path));
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Bytes& data, double scale) {
  auto decoded = UIImageCodec::decode(data);
  if (decoded.frames.empty()) return nullptr;
  if (decoded.frames.size() == 1) {
    // EXIF orientations 1 to 8 in their order.
    static constexpr UIImageOrientation kFromExif[] = {
        UIImageOrientation::up,          UIImageOrientation::upMirrored,   UIImageOrientation::down,
        UIImageOrientation::downMirrored, UIImageOrientation::leftMirrored, UIImageOrientation::right,
        UIImageOrientation::rightMirrored, UIImageOrientation::left};
    // EXIF counts from 1 and the table from 0: value 6 picks entry 5, right.
    return std::make_shared<UIImage>(decoded.frames[0], scale, kFromExif[decoded.exifOrientation - 1]);
  }
  std::vector<std::shared_ptr<UIImage>> frames;
  for (cairo_surface_t* frame : decoded.frames) frames.push_back(std::make_shared<UIImage>(frame, scale));
  return animatedImageWithImages_duration(std::move(frames), decoded.duration);
}

std::shared_ptr<UIImage> UIImage::imageWithCGImage(cairo_surface_t* surface, double scale,
                                                   UIImageOrientation orientation) {
  if (!surface) return nullptr;
  return std::make_shared<UIImage>(cairo_surface_reference(surface), scale, orientation);
}

std::shared_ptr<UIImage> UIImage::animatedImageWithImages_duration(std::vector<std::shared_ptr<UIImage>> images,
                                                                   double duration) {
  if (images.empty()) return nullptr;
  auto first = images.front();
  // Shares the first frame's surface, so code that ignores images() still has a still picture to
  // draw.
  auto image = std::make_shared<UIImage>(cairo_surface_reference(first->surface_), first->scale_);
  image->images_ = std::move(images);
  image->duration_ = duration;
  return image;
}

std::shared_ptr<UIImage> UIImage::imageWithColor(const UIColor& color, CGSize size, double scale) {
  // Rounds up and keeps at least one pixel: 10.2 points at scale 2 give 21 pixels, and a zero size
  // still gives a 1 by 1 picture.
  int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
  int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return std::make_shared<UIImage>(surface, scale);
}

int UIImage::pixelWidth() const { return cairo_image_surface_get_width(surface_); }
int UIImage::pixelHeight() const { return cairo_image_surface_get_height(surface_); }

CGSize UIImage::size() const {
  // 400 by 300 pixels at scale 2 are 200 by 150 points, or 150 by 200 in the right orientation.
  CGSize s{pixelWidth() / scale_, pixelHeight() / scale_};
  switch (orientation_) {
    case UIImageOrientation::left:
    case UIImageOrientation::right:
    case UIImageOrientation::leftMirrored:
    case UIImageOrientation::rightMirrored: return {s.height, s.width};
    default: return s;
  }
}

// Bitmap and frames are shared, while insets and resizing mode belong to the copy and can change
// without touching the original.
std::shared_ptr<UIImage> UIImage::copyWithSameBitmap() const {
  auto copy = std::make_shared<UIImage>(cairo_surface_reference(surface_), scale_, orientation_);
  copy->images_ = images_;
  copy->duration_ = duration_;
  copy->capInsets_ = capInsets_;
  copy->resizingMode_ = resizingMode_;
  return copy;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets_resizingMode(UIEdgeInsets insets,
                                                                           UIImageResizingMode mode) const {
  auto copy = copyWithSameBitmap();
  copy->capInsets_ = insets;
  copy->resizingMode_ = mode;
  return copy;
}

std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth_topCapHeight(int leftCap, int topCap) const {
  // The stretched middle is one point wide and high, right of the left cap and below the top cap.
  CGSize s = size();
  // A 21 point wide picture with left cap 10 gets the right inset 21 - 10 - 1 = 10, leaving one
  // point to stretch. A cap of 0 leaves both insets of that axis 0, so the whole axis stretches.
  UIEdgeInsets insets{double(topCap), double(leftCap), topCap ? s.height - topCap - 1 : 0,
                      leftCap ? s.width - leftCap - 1 : 0};
  return resizableImageWithCapInsets_resizingMode(insets, UIImageResizingMode::stretch);
}

UIColor UIImage::colorAtPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return UIColor::clearColor();
  cairo_surface_flush(surface_);
  const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
  uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  double a = (pixel >> 24) / 255.0;
  if (cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) a = 1;
  if (a == 0) return UIColor::clearColor();
  // Undoes the premultiplication: a stored red of 100 with alpha 128 gives 100 / 128 = 0.78. The
  // cap at 1 absorbs a channel stored above its alpha.
  auto channel = [&](int shift) { return std::min(1.0, ((pixel >> shift) & 0xFF) / 255.0 / a); };
  return {channel(16), channel(8), channel(0), a};
}

UIImage::Bytes UIImagePNGRepresentation(const UIImage& image) { return UIImageCodec::encodePNG(image.CGImage()); }

UIImage::Bytes UIImageJPEGRepresentation(const UIImage& image, double quality) {
  return UIImageCodec::encodeJPEG(image.CGImage(), quality);
}

}  // namespace oskit::ui
