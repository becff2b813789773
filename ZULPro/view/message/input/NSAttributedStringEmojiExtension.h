#pragma once
// Positions of the chat input's displayed text (each emoticon one attachment character) and of
// its real text (each emoticon its wire code), and the plain string between them (each emoticon
// its bracketed name). All in UTF-16 units.

#include <string>

#include "oskit/ui/NSAttributedString.h"

class NSAttributedStringEmojiExtension {
public:
    // Every emoticon attachment as its bracketed name; other attachments stay as their character.
    static std::string getPlainString(const oskit::ui::NSAttributedString& text);
    // A displayed location to the real one (emoticons before it count their wire code's extra
    // length); the length is kept.
    static oskit::ui::NSRange getRealRange(const oskit::ui::NSAttributedString& text, oskit::ui::NSRange range);
    // A real location to the displayed one: emoticons whose wire code ends at or before it are
    // counted, so a location inside a wire code lands on its emoticon. The length is kept.
    static oskit::ui::NSRange getFakeRange(const oskit::ui::NSAttributedString& text, oskit::ui::NSRange range);
    // A displayed range to the real one, its length mapped as well.
    static oskit::ui::NSRange realEmojiRange(const oskit::ui::NSAttributedString& text, oskit::ui::NSRange range);
};
