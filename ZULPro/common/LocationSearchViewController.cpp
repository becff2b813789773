/*
 * Shows searchResults_ in a plain table for which the controller is its own data source. The owner
 * sets the results and reloads the table, which then asks for the row count and a cell per row.
 */
#include "ZULPro/common/LocationSearchViewController.h"

#include "ZULPro/common/UITableViewIOS11Extension.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using namespace oskit::ui;

// The table is the controller's whole view, laid out below the bars (never under them).
void LocationSearchViewController::loadView()
{
    tableView_ = UITableViewIOS11Extension::initWithFrame_style(UIScreen::mainScreen().bounds(), UITableViewStyle::plain);
    // shared_from_this needs the controller to be owned by a shared_ptr before its view loads.
    tableView_->setDataSource(std::static_pointer_cast<LocationSearchViewController>(shared_from_this()));
    setView(tableView_);
}

long LocationSearchViewController::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(searchResults_.size());
}

std::shared_ptr<UITableViewCell> LocationSearchViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                               NSIndexPath indexPath)
{
    static const std::string identifier = "cellid";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::subtitle, identifier);
    // at() throws for a row beyond the list, so the table must be reloaded after the results
    // shrink.
    const auto& result = searchResults_.at(static_cast<size_t>(indexPath.row));
    // Both labels are set every time, because a reused cell still shows its previous row.
    cell->textLabel()->setText(result.name);
    cell->detailTextLabel()->setText(result.address);
    return cell;
}
