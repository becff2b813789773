#pragma once
// Pictures of a view at scale 1, as the share and forward screens take them.

#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

class UIViewScreenshot {
public:
    // The part of the view inside the rectangle; absent when no picture of that size can be made.
    static std::shared_ptr<oskit::ui::UIImage> capture(const oskit::ui::UIView& view, oskit::ui::CGRect rect);
    // From the top-left corner, as far as both the screen and the view reach.
    static std::shared_ptr<oskit::ui::UIImage> capture(const oskit::ui::UIView& view);
    static std::shared_ptr<oskit::ui::UIImage> screenshot(const oskit::ui::UIView& view);
    // The view's own layer without its children: the visible subviews are hidden for the picture.
    static std::shared_ptr<oskit::ui::UIImage> screenshotOneLayer(oskit::ui::UIView& view);
};
