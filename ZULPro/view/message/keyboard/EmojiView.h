#pragma once
// One cell of the emoji keyboard: its emoji drawn centred in the system font of 17.

#include <string>

#include "oskit/ui/UIView.h"

class EmojiView : public oskit::ui::UIView {
    OSKIT_CLASS(EmojiView, oskit::ui::UIView)

public:
    EmojiView(oskit::ui::CGRect frame, std::string emoji);

    const std::string& mEmoji() const { return mEmoji_; }
    std::string displayedText() const override { return mEmoji_; }
    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

private:
    std::string mEmoji_;
};
