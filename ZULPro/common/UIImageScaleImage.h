#pragma once
// Scaling pictures down for thumbnails and bubbles.

#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

class UIImageScaleImage {
public:
    // Fits the picture inside a box of pixels keeping its aspect ratio; a picture smaller than the
    // box both ways is returned itself, not redrawn.
    static std::shared_ptr<oskit::ui::UIImage> compressImageWithPixelSize(const std::shared_ptr<oskit::ui::UIImage>& image,
                                                                          oskit::ui::CGSize maxPixels);
    static std::shared_ptr<oskit::ui::UIImage> compressImageWithPointSize(const std::shared_ptr<oskit::ui::UIImage>& image,
                                                                          oskit::ui::CGSize maxPoints);
    // The whole picture drawn into the size at scale 1 (the aspect ratio not kept).
    static std::shared_ptr<oskit::ui::UIImage> scaleToSizeUseUIGraphics(const oskit::ui::UIImage& image,
                                                                        oskit::ui::CGSize size);
    // The centre cropped to the size's aspect ratio, drawn into the size at screen scale.
    // Covers the size (the larger of the two ratios), centred, the overflow cut off, without alpha;
    // for a picture turned left or right the size's sides are swapped.
    static std::shared_ptr<oskit::ui::UIImage> imageByScalingAndCroppingForSize(const oskit::ui::UIImage& image,
                                                                                oskit::ui::CGSize size);
    static std::shared_ptr<oskit::ui::UIImage> generatePhotoThumbnailWithSize(const oskit::ui::UIImage& image,
                                                                              oskit::ui::CGSize size);
};
