#pragma once
// The magnifying bubble of the emoji keyboard: the "emoji_touch.png" picture (82 × 111) with the
// emoji held by the finger drawn large and white in its round top. It is a view laid above the
// keyboard's cells, so that it covers them as the bubble does.

#include <string>

#include "oskit/ui/UIView.h"

class EmojiViewLayer : public oskit::ui::UIView {
    OSKIT_CLASS(EmojiViewLayer, oskit::ui::UIView)

public:
    static constexpr double WIDTH = 82;
    static constexpr double HEIGHT = 111;

    EmojiViewLayer();

    const std::string& mEmoji() const { return mEmoji_; }
    void setMEmoji(std::string emoji) { mEmoji_ = std::move(emoji); }
    std::string displayedText() const override { return mEmoji_; }
    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

private:
    std::string mEmoji_;
};
