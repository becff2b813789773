/*
 * One point is enough, since a solid colour stretches without loss.
 */
#include "ZULPro/common/UIImageColor.h"

std::shared_ptr<oskit::ui::UIImage> UIImageColor::imageFromColor(const oskit::ui::UIColor& color)
{
    return oskit::ui::UIImage::imageWithColor(color, {1, 1}, 1);
}
