#pragma once
// Where a drawn picture differs from a reference picture, beyond what anti-aliasing changes: a
// pixel counts as the same when its colour lies within the colours of the other picture's pixel
// and its eight neighbours, widened by a small tolerance, both ways round. A line, an icon or a
// background that comes, goes or changes colour differs; an edge drawn a fraction of a pixel
// elsewhere does not.
#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

namespace testkit {

class PictureDifference {
public:
    // Per channel, of 255: below what a person tells apart on a flat area.
    static constexpr int kChannelTolerance = 8;

    PictureDifference(const oskit::ui::UIImage& drawn, const oskit::ui::UIImage& reference);

    bool sameSize() const { return sameSize_; }
    // Pixels that differ; every pixel when the sizes differ.
    int differingPixels() const { return differing_; }
    bool same() const { return sameSize_ && differing_ == 0; }
    // The smallest rectangle, in pixels, that holds every differing pixel (empty when the same).
    oskit::ui::CGRect changedPixels() const { return changed_; }
    // The reference faded, the differing pixels red on it; nothing when the sizes differ.
    std::shared_ptr<oskit::ui::UIImage> picture() const { return picture_; }

private:
    bool sameSize_ = false;
    int differing_ = 0;
    oskit::ui::CGRect changed_{};
    std::shared_ptr<oskit::ui::UIImage> picture_;
};

}  // namespace testkit
