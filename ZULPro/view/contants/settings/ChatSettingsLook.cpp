/*
 * Builds the table, the section gaps and the rows of the settings screens. A screen adds its table
 * once through addTable and then takes each row from dequeueCell, which sends new and reused cells
 * alike through clearReusedCell, so the caller always fills a blank row. Nothing is remembered
 * between calls.
 */
#include "ZULPro/view/contants/settings/ChatSettingsLook.h"

#include <algorithm>
#include <iterator>

#include "ZULPro/view/contants/PlainListTable.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

std::shared_ptr<oskit::ui::UIView> ChatSettingsLook::header(long section)
{
    // Goes with headerHeight, which is 0 for this section.
    if (section == 0) return nullptr;
    auto gap = std::make_shared<oskit::ui::UIView>(
        oskit::ui::CGRect{0, 0, oskit::ui::UIScreen::mainScreen().bounds().size.width, HEADER_HEIGHT});
    gap->setBackgroundColor(oskit::ui::UIColor::colorWithRGBHex(BACKGROUND));
    return gap;
}

std::shared_ptr<oskit::ui::UITableView> ChatSettingsLook::addTable(oskit::board::Board& board,
                                                                  oskit::ui::UITableViewCellSeparatorStyle separators)
{
    using namespace oskit::ui;
    board.view()->setBackgroundColor(UIColor::colorWithRGBHex(BACKGROUND));
    auto table = PlainListTable::addTo(board, ROW_HEIGHT);
    table->setSeparatorStyle(separators);
    // Zero turns estimating off, as in UIKit, so the content size comes from the real heights.
    table->setEstimatedRowHeight(0);
    table->setEstimatedSectionHeaderHeight(0);
    table->setEstimatedSectionFooterHeight(0);
    return table;
}

void ChatSettingsLook::clearReusedCell(oskit::ui::UITableViewCell& cell)
{
    const std::shared_ptr<oskit::ui::UIView> own[] = {cell.textLabel(), cell.detailTextLabel(), cell.imageView()};
    const auto content = cell.contentView()->subviews();  // removing changes the list
    for (const auto& subview : content) {
        if (std::find(std::begin(own), std::end(own), subview) == std::end(own)) subview->removeFromSuperview();
    }
    cell.setAccessoryView(nullptr);
    cell.setAccessoryType(oskit::ui::UITableViewCellAccessoryType::none);
    cell.imageView()->setImage(nullptr);
    cell.textLabel()->setText("");
    cell.detailTextLabel()->setText("");
}

std::shared_ptr<oskit::ui::UITableViewCell> ChatSettingsLook::dequeueCell(oskit::ui::UITableView& table,
                                                                          const std::string& identifier,
                                                                          oskit::ui::UITableViewCellStyle style)
{
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<oskit::ui::UITableViewCell>(style, identifier);
        // Set only once, since clearReusedCell leaves it alone. `style` too counts only for a new
        // cell: a reused one keeps the style it was made with, so use one style per identifier.
        cell->setSelectionStyle(oskit::ui::UITableViewCellSelectionStyle::none);
    }
    clearReusedCell(*cell);
    return cell;
}
