#pragma once
// A picture: premultiplied 32-bit pixels in a cairo image surface, a scale (pixels per point),
// an orientation code, and for animated pictures the frames with their total duration.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIColor.h"

namespace oskit::ui {

enum class UIImageOrientation { up = 0, down, left, right, upMirrored, downMirrored, leftMirrored, rightMirrored };
enum class UIImageResizingMode { tile, stretch };

class UIImage {
 public:
  using Bytes = std::vector<uint8_t>;
  // Answers the path of a named resource (with the extensions tried in turn) or nothing.
  using ResourceLocator = std::function<std::optional<std::string>(const std::string& name)>;

  // Takes one reference to the surface.
  UIImage(cairo_surface_t* surface, double scale = 1, UIImageOrientation orientation = UIImageOrientation::up);
  ~UIImage();
  UIImage(const UIImage&) = delete;
  UIImage& operator=(const UIImage&) = delete;

  // A picture of the bundle's resources by name ("name", "name@2x.png", "name.png" ...).
  static std::shared_ptr<UIImage> imageNamed(const std::string& name);
  // Replaces the lookup in the bundle's resources (nothing brings it back).
  static void setResourceLocator(ResourceLocator locator);
  static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
  // PNG, JPEG, WebP or GIF (every frame); nothing for other or broken data.
  static std::shared_ptr<UIImage> imageWithData(const Bytes& data, double scale = 1);
  static std::shared_ptr<UIImage> imageWithCGImage(cairo_surface_t* surface, double scale,
                                                   UIImageOrientation orientation);
  static std::shared_ptr<UIImage> animatedImageWithImages_duration(std::vector<std::shared_ptr<UIImage>> images,
                                                                   double duration);
  // A width x height pixel picture filled with the colour.
  static std::shared_ptr<UIImage> imageWithColor(const UIColor& color, CGSize size, double scale = 1);

  CGSize size() const;  // points, width and height swapped for the left and right orientations
  double scale() const { return scale_; }
  int pixelWidth() const;
  int pixelHeight() const;
  UIImageOrientation imageOrientation() const { return orientation_; }
  cairo_surface_t* CGImage() const { return surface_; }
  const std::vector<std::shared_ptr<UIImage>>& images() const { return images_; }
  double duration() const { return duration_; }

  std::shared_ptr<UIImage> resizableImageWithCapInsets_resizingMode(UIEdgeInsets insets,
                                                                    UIImageResizingMode mode) const;
  std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth_topCapHeight(int leftCap, int topCap) const;
  const UIEdgeInsets& capInsets() const { return capInsets_; }
  UIImageResizingMode resizingMode() const { return resizingMode_; }

  // The unpremultiplied colour of one pixel of the stored bitmap (orientation ignored).
  UIColor colorAtPixel(int x, int y) const;

 private:
  std::shared_ptr<UIImage> copyWithSameBitmap() const;

  cairo_surface_t* surface_;
  double scale_;
  UIImageOrientation orientation_;
  std::vector<std::shared_ptr<UIImage>> images_;
  double duration_ = 0;
  UIEdgeInsets capInsets_;
  UIImageResizingMode resizingMode_ = UIImageResizingMode::stretch;
};

UIImage::Bytes UIImagePNGRepresentation(const UIImage& image);
// quality from 0 (smallest) to 1 (best)
UIImage::Bytes UIImageJPEGRepresentation(const UIImage& image, double quality);

}  // namespace oskit::ui
