#pragma once
// The fill of a progress track whose width is given as a percentage text of the track ("42%",
// "42.50%"), as the file screens' templates set it.
#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

class PercentFill {
public:
    void setWidthText(const std::string& percentText);
    double fraction() const { return fraction_; }
    // Sizes the fill inside its track; nothing without both.
    void layout(const std::shared_ptr<oskit::ui::UIView>& track, const std::shared_ptr<oskit::ui::UIView>& fill) const;

private:
    double fraction_ = 0;
};
