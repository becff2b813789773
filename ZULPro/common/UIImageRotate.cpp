/*
 * Fixed turns and mirrorings share one path: rotate relabels the raw pixels with an orientation
 * code, and fixOrientation redraws them so that the code is carried out in the pixels. Free angles
 * instead turn the drawing context. A bitmap that can't be created gives null.
 */
#include "ZULPro/common/UIImageRotate.h"

#include <cmath>
#include <numbers>

#include "oskit/ui/CGContext.h"

using oskit::ui::CGContext;
using oskit::ui::UIImage;
using oskit::ui::UIImageOrientation;

std::shared_ptr<UIImage> UIImageRotate::fixOrientation(const std::shared_ptr<UIImage>& image)
{
    if (!image || image->imageOrientation() == UIImageOrientation::up) return image;
    const auto size = image->size();  // already turned for the left and right codes
    const auto context = CGContext::createBitmap(size, image->scale());
    if (!context) return nullptr;
    context->drawImage_inRect(*image, {{0, 0}, size});
    return context->makeImage();
}

std::shared_ptr<UIImage> UIImageRotate::rotate(const std::shared_ptr<UIImage>& image, int orientation)
{
    // The range check also keeps the cast below within the orientation codes.
    if (!image || orientation < 1 || orientation > 7) return image;
    // Wrapping the raw pixels anew drops the picture's own orientation and scale, so the code
    // replaces the old orientation and isn't added to it.
    const auto relabelled =
        UIImage::imageWithCGImage(image->CGImage(), 1, static_cast<UIImageOrientation>(orientation));
    return fixOrientation(relabelled);
}

std::shared_ptr<UIImage> UIImageRotate::flipVertical(const std::shared_ptr<UIImage>& image)
{
    // A half turn combined with a left-right mirroring equals a top-bottom flip.
    return rotate(image, static_cast<int>(UIImageOrientation::downMirrored));
}

std::shared_ptr<UIImage> UIImageRotate::flipHorizontal(const std::shared_ptr<UIImage>& image)
{
    return rotate(image, static_cast<int>(UIImageOrientation::upMirrored));
}

std::shared_ptr<UIImage> UIImageRotate::imageRotatedByRadians(const UIImage& image, double radians)
{
    const auto size = image.size();
    // The absolute values make the box fit for angles in every quadrant: 100 by 50 turned by 90
    // degrees needs about 50 by 100, and by 30 degrees about 111.6 by 93.3.
    const double width = std::fabs(size.width * std::cos(radians)) + std::fabs(size.height * std::sin(radians));
    const double height = std::fabs(size.width * std::sin(radians)) + std::fabs(size.height * std::cos(radians));
    const auto context = CGContext::createBitmap({width, height}, 1);
    if (!context) return nullptr;
    // The order matters: the origin moves to the centre of the box before the axes turn, and the
    // picture is then drawn centred on that origin, so it turns about its own middle.
    context->translateCTM(width / 2, height / 2);
    context->rotateCTM(radians);
    context->drawImage_inRect(image, {{-size.width / 2, -size.height / 2}, size});
    return context->makeImage();
}

std::shared_ptr<UIImage> UIImageRotate::imageRotatedByDegrees(const UIImage& image, double degrees)
{
    return imageRotatedByRadians(image, degrees * std::numbers::pi / 180);
}
