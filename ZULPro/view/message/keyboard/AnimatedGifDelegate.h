#pragma once
// Told when a thumbnail of the animated-picture panel is tapped: the path of its animated picture.

#include <string>

class AnimatedGifDelegate {
public:
    virtual ~AnimatedGifDelegate() = default;
    virtual void didSelectAnimatedGif(const std::string& path) {}
};
