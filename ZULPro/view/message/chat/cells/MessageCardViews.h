#pragma once
// The card inside the bubble of location, application and custom-card rows: an icon on the
// left, a larger first line and a smaller second line beside it, white on outgoing rows and
// black on incoming ones.

#include <functional>
#include <memory>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

struct MessageCardViews {
    MessageCardViews();

    // Adds the three views to the cell's content view.
    void addTo(oskit::ui::UIView& contentView) const;
    // Places them on the bubble's frame for the row's direction.
    void place(oskit::ui::CGRect content, bool outgoing) const;
    // The icon and both lines take touches, each calling the action.
    void tappable(const std::function<void()>& action) const;

    std::shared_ptr<oskit::ui::UIImageView> icon;
    std::shared_ptr<oskit::ui::UILabel> firstLine;
    std::shared_ptr<oskit::ui::UILabel> secondLine;
};
