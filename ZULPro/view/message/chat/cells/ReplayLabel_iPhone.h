#pragma once
// The quote of a reply inside a mixed row: its text as a rich label draws it, with a heavy
// opening quotation mark in the left inset.

#include "oskit/ui/UIRichLabel.h"

class ReplayLabel_iPhone : public oskit::ui::UIRichLabel {
    OSKIT_CLASS(ReplayLabel_iPhone, oskit::ui::UIRichLabel)

public:
    static constexpr const char* QUOTE_MARK = "\u201C";

    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;
};
