/*
 * Shows three sizes in a fixed table and checks the one stored in UserConfig. A tap stores the row
 * index, backs up the configuration and reloads the table, which moves the check mark. No copy of
 * the choice is kept in the board.
 */
#include "ZULPro/view/me/FontSettingBoard_iPhone.h"

#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/ui/UILabel.h"

using namespace oskit::ui;

namespace {
// The title font of each row: the size it stands for.
constexpr double rowFontSizes[] = {14, 16, 18};
}  // namespace

void FontSettingBoard_iPhone::onCreateViews()
{
    // These keys and rowFontSizes are parallel: row 1 is "Standard" drawn at 16. A row added to
    // one needs an entry in the other, or the cell code reads past the end of the sizes.
    titleArray_ = {"Small", "Standard", "Large"};
    SettingsBoardLook::applyTo(*this, "Text Size");
    showNavigationBarAnimated(false);
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::plain);
    tableView_->setScrollEnabled(false);
}

long FontSettingBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(titleArray_.size());
}

std::shared_ptr<UITableViewCell> FontSettingBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                        NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "fontcell", UITableViewCellStyle::defaultStyle);
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(SettingsBoardLook::localized(titleArray_[row]));
    cell->textLabel()->setFont(UIFont::systemFontOfSize(rowFontSizes[row]));
    // The stored value is compared with the row itself, so a value outside 0 to 2 leaves the rows
    // unchecked.
    const bool chosen = UserConfig::sharedInstance()->chatFont() == indexPath.row;
    cell->setAccessoryType(chosen ? UITableViewCellAccessoryType::checkmark : UITableViewCellAccessoryType::none);
    return cell;
}

CGFloat FontSettingBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return 15; }

void FontSettingBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    UserConfig::sharedInstance()->setChatFont(indexPath.row);
    // Backs up after the setter, so that the backup holds the new choice.
    ArchiveManager::sharedManager()->backupUserConfig();
    tableView.reloadData();
}
