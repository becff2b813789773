#pragma once
// Making pictures upright, mirroring and turning them.

#include <memory>

#include "oskit/ui/UIImage.h"

class UIImageRotate {
public:
    // The picture itself when it is upright; otherwise redrawn upright at its own scale.
    static std::shared_ptr<oskit::ui::UIImage> fixOrientation(const std::shared_ptr<oskit::ui::UIImage>& image);
    // The pixels redrawn as if they carried the orientation code (1 to 7), at scale 1; any other
    // code gives the picture itself.
    static std::shared_ptr<oskit::ui::UIImage> rotate(const std::shared_ptr<oskit::ui::UIImage>& image, int orientation);
    static std::shared_ptr<oskit::ui::UIImage> flipVertical(const std::shared_ptr<oskit::ui::UIImage>& image);
    static std::shared_ptr<oskit::ui::UIImage> flipHorizontal(const std::shared_ptr<oskit::ui::UIImage>& image);
    // Turned about its centre into the box of the turned rectangle, at scale 1.
    static std::shared_ptr<oskit::ui::UIImage> imageRotatedByRadians(const oskit::ui::UIImage& image, double radians);
    static std::shared_ptr<oskit::ui::UIImage> imageRotatedByDegrees(const oskit::ui::UIImage& image, double degrees);
};
