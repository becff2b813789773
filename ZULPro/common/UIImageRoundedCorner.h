#pragma once
// Round pictures, and pictures of views.

#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

class UIImageRoundedCorner {
public:
    // Clipped to a rounded rectangle whose corner radius is half the width (a circle for a square).
    static std::shared_ptr<oskit::ui::UIImage> makeImageRounded(const oskit::ui::UIImage& image);
    // The view resized to the size at its origin, then drawn at screen scale.
    static std::shared_ptr<oskit::ui::UIImage> getImageFromView_andImageSize(oskit::ui::UIView& view,
                                                                             oskit::ui::CGSize size);
};
