#pragma once
// Cutting a part out of a picture, and redrawing one upright at its size in points.

#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

class UIImageResize {
public:
    // The pixels inside the rectangle (pixel coordinates, orientation ignored), at scale 1.
    static std::shared_ptr<oskit::ui::UIImage> croppedImage(const oskit::ui::UIImage& image, oskit::ui::CGRect pixels);
    // Upright at scale 1 with the picture's size in points as its size in pixels.
    static std::shared_ptr<oskit::ui::UIImage> fixRotation(const oskit::ui::UIImage& image);
};
