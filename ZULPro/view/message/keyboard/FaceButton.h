#pragma once
// A key of the emoticon board: the emoticon number it stands for.

#include <cstdint>

#include "oskit/ui/UIButton.h"

class FaceButton : public oskit::ui::UIButton {
    OSKIT_CLASS(FaceButton, oskit::ui::UIButton)

public:
    using UIButton::UIButton;

    std::int64_t buttonIndex() const { return buttonIndex_; }
    void setButtonIndex(std::int64_t index) { buttonIndex_ = index; }

private:
    std::int64_t buttonIndex_ = 0;
};
