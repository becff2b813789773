/*
 * Scales in two ways. The compress methods fit the whole picture into a box, with the point
 * version converting to pixels first, and end in scaleToSizeUseUIGraphics. The thumbnail and
 * cropping methods fill the target instead, drawing the picture larger than the bitmap so that its
 * edges cut the overflow. Each returns null when no bitmap can be created.
 */
#include "ZULPro/common/UIImageScaleImage.h"

#include <algorithm>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGContext;
using oskit::ui::CGSize;
using oskit::ui::UIImage;

std::shared_ptr<UIImage> UIImageScaleImage::compressImageWithPixelSize(const std::shared_ptr<UIImage>& image,
                                                                       CGSize maxPixels)
{
    if (!image) return nullptr;
    const double width = image->pixelWidth();
    const double height = image->pixelHeight();
    // Both comparisons are strict, so a picture exactly as large as the box is redrawn.
    if (maxPixels.height > height && maxPixels.width > width) return image;
    const double aspect = width / height;
    // The side that hits the box first sets the scale: 4000 by 3000 in a 1000 by 1000 box has
    // aspect 1.33 against 1, so it becomes 1000 by 750. As at least one side reaches the box here,
    // this never enlarges.
    const CGSize fitted = aspect > maxPixels.width / maxPixels.height
                              ? CGSize{maxPixels.width, maxPixels.width / aspect}
                              : CGSize{maxPixels.height * aspect, maxPixels.height};
    return scaleToSizeUseUIGraphics(*image, fitted);
}

std::shared_ptr<UIImage> UIImageScaleImage::compressImageWithPointSize(const std::shared_ptr<UIImage>& image,
                                                                       CGSize maxPoints)
{
    const double scale = oskit::ui::UIScreen::mainScreen().scale();
    // At screen scale 2, a box of 100 by 100 points allows 200 by 200 pixels.
    return compressImageWithPixelSize(image, {maxPoints.width * scale, maxPoints.height * scale});
}

std::shared_ptr<UIImage> UIImageScaleImage::scaleToSizeUseUIGraphics(const UIImage& image, CGSize size)
{
    const auto context = CGContext::createBitmap(size, 1);
    if (!context) return nullptr;
    context->drawImage_inRect(image, {{0, 0}, size});
    return context->makeImage();
}

std::shared_ptr<UIImage> UIImageScaleImage::generatePhotoThumbnailWithSize(const UIImage& image, CGSize size)
{
    const CGSize source = image.size();
    // The aspect ratios and the factor below divide by these sides.
    if (source.width <= 0 || source.height <= 0 || size.width <= 0 || size.height <= 0) return nullptr;
    const double targetAspect = size.width / size.height;
    // The crop of the source with the target's aspect ratio, centred.
    CGSize crop = source;
    // A source wider than the target loses its sides, otherwise its top and bottom: 400 by 300 for
    // a square target gives a crop of 300 by 300.
    if (source.width / source.height > targetAspect) {
        crop.width = source.height * targetAspect;
    } else {
        crop.height = source.width / targetAspect;
    }
    // The crop has the target's aspect ratio, so the widths alone give the factor for both
    // directions.
    const double factor = size.width / crop.width;
    const auto context = CGContext::createBitmap(size, oskit::ui::UIScreen::mainScreen().scale());
    if (!context) return nullptr;
    // The negative offset pushes half the surplus past each edge. For 400 by 300 into 100 by 100
    // the factor is 1/3, x is about -16.7 and the picture is drawn about 133.3 by 100.
    const double x = -(source.width - crop.width) / 2 * factor;
    const double y = -(source.height - crop.height) / 2 * factor;
    context->drawImage_inRect(image, {{x, y}, {source.width * factor, source.height * factor}});
    return context->makeImage();
}

std::shared_ptr<UIImage> UIImageScaleImage::imageByScalingAndCroppingForSize(const UIImage& image, CGSize size)
{
    const CGSize source = image.size();
    if (source.width <= 0 || source.height <= 0) return nullptr;
    const auto orientation = image.imageOrientation();
    const bool uprightOrUpsideDown =
        orientation == oskit::ui::UIImageOrientation::up || orientation == oskit::ui::UIImageOrientation::down;
    const CGSize target = uprightOrUpsideDown ? size : CGSize{size.height, size.width};
    // The larger ratio leaves no gap: an upright 400 by 300 picture for 100 by 100 takes 1/3 over
    // 1/4, and its width of about 133.3 overflows evenly on both sides.
    const double factor = std::max(size.width / source.width, size.height / source.height);
    const CGSize scaled{source.width * factor, source.height * factor};
    const auto context = CGContext::createBitmap(target, 1, true);
    if (!context) return nullptr;
    context->drawImage_inRect(image, {{(target.width - scaled.width) / 2, (target.height - scaled.height) / 2}, scaled});
    return context->makeImage();
}
