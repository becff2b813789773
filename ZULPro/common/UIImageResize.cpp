/*
 * Both methods draw into a new bitmap at scale 1 and return null when it can't be created.
 * Cropping works on the stored pixels, fixRotation on the picture as it is shown.
 */
#include "ZULPro/common/UIImageResize.h"

#include "oskit/ui/CGContext.h"

using oskit::ui::CGContext;
using oskit::ui::UIImage;

std::shared_ptr<UIImage> UIImageResize::croppedImage(const UIImage& image, oskit::ui::CGRect pixels)
{
    const auto context = CGContext::createBitmap(pixels.size, 1);
    if (!context) return nullptr;
    const auto stored = UIImage::imageWithCGImage(image.CGImage(), 1, oskit::ui::UIImageOrientation::up);
    // The shift by the negative origin brings the wanted corner to 0,0: with an origin of (10, 20)
    // the full picture is drawn at (-10, -20), and the bitmap's edges cut off the rest.
    context->drawImage_inRect(*stored, {{-pixels.origin.x, -pixels.origin.y},
                                        {double(image.pixelWidth()), double(image.pixelHeight())}});
    return context->makeImage();
}

std::shared_ptr<UIImage> UIImageResize::fixRotation(const UIImage& image)
{
    const auto size = image.size();
    const auto context = CGContext::createBitmap(size, 1);
    if (!context) return nullptr;
    context->drawImage_inRect(image, {{0, 0}, size});
    return context->makeImage();
}
