/*
 * Sets up a board's background, title and table, and prepares its table cells for reuse. A board
 * takes its colour and title from applyTo and its table from addTable, which wires the board in as
 * data source and delegate. Cells then come through dequeueCell, which clears a recycled one
 * before handing it out. Nothing is remembered between calls.
 */
#include "ZULPro/view/me/SettingsBoardLook.h"

#include "ZULPro/common/UITableViewIOS11Extension.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

using namespace oskit::ui;

void SettingsBoardLook::applyTo(oskit::board::Board& board, const std::string& titleKey)
{
    board.view()->setBackgroundColor(UIColor::colorWithRGBHex(backgroundColour));
    board.setTitleString(localized(titleKey));
}

std::shared_ptr<UITableView> SettingsBoardLook::addTable(oskit::board::Board& board, UITableViewStyle style,
                                                         double rowHeight)
{
    // The board's view already lies below the bars, so the table takes the whole of it.
    auto table = UITableViewIOS11Extension::initWithFrame_style(board.view()->bounds(), style);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    // With no background view and a clear colour, the board's own grey shows through behind the
    // rows.
    table->setBackgroundView(nullptr);
    table->setBackgroundColor(UIColor::clearColor());
    table->setRowHeight(rowHeight);
    table->setSectionHeaderHeight(15);
    table->setTableFooterView(std::make_shared<UIView>());
    auto self = board.shared_from_this();
    // The casts happen at run time: a board lacking one of the interfaces compiles but yields a
    // null pointer here.
    table->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    board.view()->addSubview(table);
    return table;
}

void SettingsBoardLook::clearForReuse(UITableViewCell& cell)
{
    // The list is a copy, so removing views does not disturb the loop. The cell's own labels and
    // image view are skipped, since later uses still need them.
    const auto added = cell.contentView()->subviews();
    for (const auto& view : added) {
        if (view != cell.textLabel() && view != cell.imageView() && view != cell.detailTextLabel())
            view->removeFromSuperview();
    }
    cell.textLabel()->setText("");
    cell.imageView()->setImage(nullptr);
}

std::shared_ptr<UITableViewCell> SettingsBoardLook::dequeueCell(UITableView& table, const std::string& identifier,
                                                                UITableViewCellStyle style)
{
    // The style counts only when a new cell is made, so one identifier should go with one style
    // per table.
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (cell) {
        clearForReuse(*cell);
    } else {
        cell = std::make_shared<UITableViewCell>(style, identifier);
    }
    cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    return cell;
}

std::string SettingsBoardLook::localized(const std::string& key) { return oskit::Localization::localizedString(key); }
