#pragma once
// A label that marks the first occurrence of a search text in its text (case ignored, or the
// search text without its spaces) and, for a long text, cuts it so that the occurrence stays in
// view. Positions count UTF-16 units; a cut never splits a character. Main thread only.

#include <cstddef>
#include <string>

#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/UILabel.h"

class XJ_Label : public oskit::ui::UILabel {
    OSKIT_CLASS(XJ_Label, UILabel)

public:
    struct Shown {
        std::string text;
        oskit::ui::NSLineBreakMode lineBreakMode;
    };

    using UILabel::UILabel;

    void attributedText_byHighlightedText(const std::string& text, const std::string& searchText);

    // The occurrence of the search text in the text, or (0, 0).
    static oskit::ui::NSRange getRange_inText(const std::string& searchText, const std::string& text);
    // The text to show for an occurrence at `location` of `length` units, and how to truncate it.
    static Shown isBeyond_range(const std::string& text, std::size_t location, std::size_t length);
    static std::string relaceEnterBySpace(const std::string& text);
};
