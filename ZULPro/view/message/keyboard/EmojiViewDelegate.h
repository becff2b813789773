#pragma once
// Told of the system-emoji keyboard's choices: an emoji, or its delete key.

#include <string>

class EmojiBoard;

class EmojiViewDelegate {
public:
    virtual ~EmojiViewDelegate() = default;
    virtual void didTouchEmojiView_touchedEmoji(EmojiBoard& keyboard, const std::string& emoji) {}
    virtual void didTouchEmojiViewDeleted(EmojiBoard& keyboard) {}
};
