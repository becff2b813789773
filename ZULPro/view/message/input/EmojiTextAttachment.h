#pragma once
// An emoticon drawn inside text: one attachment character that keeps the bracketed name it
// stands for, so that the text can be turned back into names and wire codes.

#include <string>

#include "oskit/ui/NSTextAttachment.h"

class EmojiTextAttachment : public oskit::ui::NSTextAttachment {
public:
    std::string emojiTag;  // "[微笑]"
    oskit::ui::CGSize emojiSize;
};
