#pragma once
// An opaque picture brought down to at most 256 colours, for reference pictures a third of the
// size: median cut over the picture's colours, each box shown by its most common colour, so that
// the flat colours of a screen stay exact and only anti-aliased edges move a little. The caller
// keeps the palette form only where it still compares as the same picture.
#include <cstdint>
#include <memory>
#include <vector>

#include "oskit/ui/UIImage.h"

namespace testkit {

class PalettePicture {
public:
    explicit PalettePicture(const oskit::ui::UIImage& opaquePicture);

    // The picture in its palette's colours.
    std::shared_ptr<oskit::ui::UIImage> image(double scale) const;
    // An 8-bit palette PNG; empty when it could not be made.
    std::vector<uint8_t> png() const;

private:
    int width_;
    int height_;
    std::vector<uint32_t> palette_;  // 0xRRGGBB
    std::vector<uint8_t> indices_;   // one a pixel, row after row
};

}  // namespace testkit
