#pragma once
// The footer a searchable list shows while it has no entries: a picture over a grey line of
// text, centred in the screen below the bar and the search bar.

#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

class ListEmptyFooter {
public:
    // `text` is shown as it is (already localised) in a label `textWidth` points wide.
    static std::shared_ptr<oskit::ui::UIView> make(const std::string& imageName, const std::string& text,
                                                   double textWidth);
};
