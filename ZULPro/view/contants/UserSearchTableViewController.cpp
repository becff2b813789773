/*
 * Supplies the rows of a user search from a list that its owner sets. loadView makes the table
 * itself the controller's view and names this object as data source, leaving the delegate to
 * others. Setting new results does not redraw, so the owner has to reload the table afterwards.
 */
#include "ZULPro/view/contants/UserSearchTableViewController.h"

#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/contants/UserCell_iPhone.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using namespace oskit::ui;

namespace {
const char* const kResultUserCellIdentifier = "userCell";
}  // namespace

void UserSearchTableViewController::loadView()
{
    tableView_ = UITableView::create(UIScreen::mainScreen().bounds(), UITableViewStyle::plain);
    tableView_->setRowHeight(UserCell_iPhone::HEIGHT);
    // As in UIKit, zero turns estimated sizes off, so the content height follows from the fixed
    // row height.
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    tableView_->setDataSource(std::static_pointer_cast<UserSearchTableViewController>(shared_from_this()));
    setView(tableView_);
}

long UserSearchTableViewController::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(searchResults_.size());
}

std::shared_ptr<UITableViewCell> UserSearchTableViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                              NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kResultUserCellIdentifier);
    // The inner row is built once per cell and found again by its tag when the cell is reused.
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kResultUserCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
        auto row = oskit::board::BoardCell::cell<UserCell_iPhone>(
            CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, UserCell_iPhone::HEIGHT});
        row->setTag(CELL_TAG);
        cell->contentView()->addSubview(row);
    }
    const auto index = static_cast<std::size_t>(indexPath.row);
    // The index is checked because the list can be replaced before the table reloads; such a row
    // is left as it is.
    if (auto row = std::dynamic_pointer_cast<UserCell_iPhone>(cell->contentView()->viewWithTag(CELL_TAG));
        row && index < searchResults_.size()) {
        row->setData(searchResults_[index]);
    }
    return cell;
}
