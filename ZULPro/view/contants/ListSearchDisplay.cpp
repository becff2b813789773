/*
 * Builds the search bar and a hidden result table for a list, then turns changes of the bar's text
 * into listener calls, visibility and reloads. The result table keeps no entries here: the
 * listener updates what its data source returns, and the table then asks again. Cancelling runs
 * through the same path as typing, with an empty text.
 */
#include "ZULPro/view/contants/ListSearchDisplay.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGRect;
using oskit::ui::UIColor;

std::shared_ptr<ListSearchDisplay> ListSearchDisplay::install(oskit::ui::UITableView& list, double rowHeight,
                                                              std::weak_ptr<oskit::ui::UITableViewDataSource> dataSource,
                                                              std::weak_ptr<oskit::ui::UITableViewDelegate> delegate,
                                                              Listener listener)
{
    auto display = std::make_shared<ListSearchDisplay>();
    display->listener_ = std::move(listener);
    const double width = oskit::ui::UIScreen::mainScreen().bounds().size.width;
    display->searchBar_ = std::make_shared<oskit::ui::UISearchBar>(CGRect{0, 0, width, BAR_HEIGHT});
    display->searchBar_->setPlaceholder(oskit::Localization::localizedString("Search"));
    display->searchBar_->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    display->searchBar_->setDelegate(display);
    list.setTableHeaderView(display->searchBar_);

    // Below the bar, over the rows of the list.
    const auto frame = list.frame();
    // The frame is worked out once from the list's present one: a list at y 0 and 600 high gives
    // results at y 44 and 556 high.
    auto results = oskit::ui::UITableView::create(
        CGRect{frame.origin.x, frame.origin.y + BAR_HEIGHT, frame.size.width, frame.size.height - BAR_HEIGHT},
        oskit::ui::UITableViewStyle::plain);
    results->setSeparatorStyle(oskit::ui::UITableViewCellSeparatorStyle::none);
    results->setBackgroundColor(UIColor::colorWithRGBHex(0xF1F2F3));
    results->setRowHeight(rowHeight);
    results->setDataSource(std::move(dataSource));
    results->setDelegate(std::move(delegate));
    results->setHidden(true);
    display->resultTable_ = results;
    // The list must already have a superview here, or the result table is made but not put on
    // screen.
    if (auto* parent = list.superview()) parent->addSubview(results);
    return display;
}

void ListSearchDisplay::searchBar_textDidChange(oskit::ui::UISearchBar&, const std::string& text)
{
    // The listener goes first because it refreshes the entries that reloadData then reads; the
    // other way round the table would show the matches of the previous text.
    if (listener_.textChanged) listener_.textChanged(text);
    resultTable_->setHidden(text.empty());
    resultTable_->reloadData();
}

void ListSearchDisplay::searchBarTextDidEndEditing(oskit::ui::UISearchBar&)
{
    if (listener_.editingEnded) listener_.editingEnded();
}

void ListSearchDisplay::searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar)
{
    searchBar.setText("");
    searchBar.searchField()->resignFirstResponder();
    // Called directly, so that emptying the matches and hiding the table does not depend on
    // setText reporting a change.
    searchBar_textDidChange(searchBar, "");
}
