/*
 * Makes table views with height estimates already cleared, and clears them on tables made
 * elsewhere.
 */
#include "ZULPro/common/UITableViewIOS11Extension.h"

std::shared_ptr<oskit::ui::UITableView> UITableViewIOS11Extension::initWithFrame_style(oskit::ui::CGRect frame,
                                                                                      oskit::ui::UITableViewStyle style)
{
    auto table = std::make_shared<oskit::ui::UITableView>(frame, style);
    removeEstimatedHeights(*table);
    return table;
}

void UITableViewIOS11Extension::removeEstimatedHeights(oskit::ui::UITableView& table)
{
    // In UIKit a 0 turns estimating off, so content size and scroll offsets come from real
    // heights.
    table.setEstimatedRowHeight(0);
    table.setEstimatedSectionHeaderHeight(0);
    table.setEstimatedSectionFooterHeight(0);
}
