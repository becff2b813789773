/*
 * Takes the plain contact list, switches off estimated heights so that sizes come from the real
 * ones, and lays the watermark on it.
 */
#include "ZULPro/view/contants/WatermarkListTable.h"

#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/PlainListTable.h"

using namespace oskit::ui;

std::shared_ptr<UITableView> WatermarkListTable::addTo(oskit::board::Board& board, double rowHeight)
{
    auto table = PlainListTable::addTo(board, rowHeight);
    table->setEstimatedRowHeight(0);
    table->setEstimatedSectionHeaderHeight(0);
    table->setEstimatedSectionFooterHeight(0);
    ZODUtility::createWaterMask(*table);
    return table;
}
