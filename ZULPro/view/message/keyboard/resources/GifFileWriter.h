#pragma once
// Writes pictures as an animated GIF, each pixel mapped to the nearest colour of a small fixed
// palette (the keyboard's generated animations use only those colours).

#include <cstdint>
#include <memory>
#include <vector>

#include "oskit/ui/UIImage.h"

class GifFileWriter {
public:
    // Frames of one size; each shown for the delay (hundredths of a second). Empty when the
    // frames are missing or of different sizes.
    static std::vector<std::uint8_t> animation(const std::vector<std::shared_ptr<oskit::ui::UIImage>>& frames,
                                               int delayHundredths);
    // The palette the frames are drawn with.
    static const std::vector<std::uint32_t>& palette();
};
