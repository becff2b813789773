#pragma once
// Table views of the app lay out with exact heights from their delegates: every one is made with
// estimated row, header and footer heights of 0.

#include <memory>

#include "oskit/ui/UITableView.h"

class UITableViewIOS11Extension {
public:
    static std::shared_ptr<oskit::ui::UITableView> initWithFrame_style(oskit::ui::CGRect frame,
                                                                       oskit::ui::UITableViewStyle style);
    static void removeEstimatedHeights(oskit::ui::UITableView& table);
};
