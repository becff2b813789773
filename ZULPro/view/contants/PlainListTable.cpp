/*
 * Makes a table, wires it to the board and adds it to the board's view. The board must already be
 * owned by a shared pointer, because the table's data source and delegate are cast from it.
 */
#include "ZULPro/view/contants/PlainListTable.h"

#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

using namespace oskit::ui;

std::shared_ptr<UITableView> PlainListTable::addTo(oskit::board::Board& board, double rowHeight,
                                                   std::optional<CGRect> frame)
{
    auto table = UITableView::create(frame.value_or(board.view()->bounds()), UITableViewStyle::plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    table->setBackgroundColor(UIColor::clearColor());
    table->setRowHeight(rowHeight);
    // The empty footer keeps separator lines from being drawn below the last row.
    table->setTableFooterView(std::make_shared<UIView>());
    auto self = board.shared_from_this();
    // For a board that does not implement the interface the cast gives null, and the table is left
    // without a data source.
    table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    board.view()->addSubview(table);
    return table;
}
