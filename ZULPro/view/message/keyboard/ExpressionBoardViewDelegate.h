#pragma once
// What the emoticon container asks of its host, the chat input panel: insert emoticon n
// (its name is the faceMap value under "smiley_<n>"), delete one character backwards, send an
// animated picture, send the typed text. Every call is optional.

#include <string>

class EmojiBoard;

class ExpressionBoardViewDelegate {
public:
    virtual ~ExpressionBoardViewDelegate() = default;
    virtual void didSelectFace(long index) {}
    virtual void didSelectFaceBoard() {}
    virtual void deleteFace() {}
    virtual void didSelectAnimatedGif(const std::string& path) {}
    virtual void sendText() {}
    virtual void didTouchEmojiView_touchedEmoji(EmojiBoard& keyboard, const std::string& emoji) {}
    virtual void didTouchEmojiViewDeleted(EmojiBoard& keyboard) {}
};
