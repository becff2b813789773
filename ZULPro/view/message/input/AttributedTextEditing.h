#pragma once
// Cutting and splicing attributed texts with their runs, in UTF-16 units as the platform's
// ranges count.

#include "oskit/ui/NSAttributedString.h"

class AttributedTextEditing {
public:
    // The part of the text in the range (clamped to the text), runs clipped to it.
    static oskit::ui::NSAttributedString substring(const oskit::ui::NSAttributedString& text, oskit::ui::NSRange range);
    // The text with the range (clamped) replaced by the replacement, runs kept around it.
    static oskit::ui::NSAttributedString replace(const oskit::ui::NSAttributedString& text, oskit::ui::NSRange range,
                                                 const oskit::ui::NSAttributedString& replacement);
    // Every attachment run's attributes, in the order of their characters.
    template <typename Visit>
    static void forEachAttachment(const oskit::ui::NSAttributedString& text, Visit visit)
    {
        for (const auto& run : text.runs()) {
            if (run.attributes.textAttachment && run.range.length > 0) visit(run.range, *run.attributes.textAttachment);
        }
    }
};
