#pragma once
// A thumbnail of the animated-picture panel: tag 1000 + its index in the group, and the path
// of the thumbnail picture as its text tag.

#include <string>

#include "oskit/ui/UIButton.h"

class GifThumbnailButton : public oskit::ui::UIButton {
    OSKIT_CLASS(GifThumbnailButton, oskit::ui::UIButton)

public:
    static constexpr long TAG_BASE = 1000;

    const std::string& textTag() const { return textTag_; }
    void setTextTag(std::string path) { textTag_ = std::move(path); }

private:
    std::string textTag_;
};
