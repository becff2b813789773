#pragma once
// One-point pictures of a colour, for button and bar backgrounds.

#include <memory>

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

class UIImageColor {
public:
    static std::shared_ptr<oskit::ui::UIImage> imageFromColor(const oskit::ui::UIColor& color);
};
