#include "ZULPro/view/contants/WatermarkListTable.h"

#include "ZULPro/common/ZODUtility.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

using namespace oskit::ui;

std::shared_ptr<UITableView> WatermarkListTable::addTo(oskit::board::Board& board, double rowHeight)
{
    auto table = UITableView::create(board.view()->bounds(), UITableViewStyle::plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    table->setRowHeight(rowHeight);
    table->setEstimatedRowHeight(0);
    table->setEstimatedSectionHeaderHeight(0);
    table->setEstimatedSectionFooterHeight(0);
    ZODUtility::createWaterMask(*table);
    table->setTableFooterView(std::make_shared<UIView>());
    auto self = board.shared_from_this();
    table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    board.view()->addSubview(table);
    return table;
}
